#pragma once
// Clients and addresses as they cross the API: reading request bodies (types checked, texts
// trimmed, documents reduced to digits) and writing the records the interface reads.
//
// Reading only shapes the values; `validacao_cliente.hpp` decides whether the result may be stored,
// so a partial update is checked as the whole record it produces.
#include <string>
#include <vector>

#include "clientes/cliente.hpp"
#include "comum/escritor_json.hpp"
#include "comum/http_json.hpp"

namespace estudix::clientes {

// POST /clientes/: tipo, nome, contact fields, pf or pj, and `enderecos` (zero or one address).
Cliente lerNovoCliente(const http::Json& corpo);
// PATCH /clientes/{id}: only the fields present change; `tipo` may be repeated but not changed.
void aplicarAlteracao(Cliente& cliente, const http::Json& corpo);

Endereco lerNovoEndereco(const http::Json& corpo);
void aplicarAlteracao(Endereco& endereco, const http::Json& corpo);

// JSON texts of the records as the interface reads them.
std::string textoJson(const Endereco& endereco);
std::string textoJson(const Cliente& cliente);
// For lists written as they are read (see percorrerClientes).
void escreverJson(http::EscritorJson& json, const Cliente& cliente);

}  // namespace estudix::clientes
