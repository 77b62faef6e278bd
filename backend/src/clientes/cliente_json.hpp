#pragma once
// Clients and addresses as they cross the API: reading request bodies (types checked, texts
// trimmed, documents reduced to digits) and writing the records the interface reads.
//
// Reading only shapes the values; `validacao_cliente.hpp` decides whether the result may be stored,
// so a partial update is checked as the whole record it produces.
#include "clientes/cliente.hpp"
#include "comum/http_json.hpp"

namespace estudix::clientes {

// POST /clientes/: tipo, nome, contact fields, pf or pj, and `enderecos` (zero or one address).
Cliente lerNovoCliente(const http::Json& corpo);
// PATCH /clientes/{id}: only the fields present change; `tipo` may be repeated but not changed.
void aplicarAlteracao(Cliente& cliente, const http::Json& corpo);

Endereco lerNovoEndereco(const http::Json& corpo);
void aplicarAlteracao(Endereco& endereco, const http::Json& corpo);

http::Json paraJson(const Endereco& endereco);
http::Json paraJson(const Cliente& cliente);

}  // namespace estudix::clientes
