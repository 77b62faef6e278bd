#pragma once
// Sessions as they cross the API: amounts travel in reais and are kept in cents; counts must be whole.
#include <cstdint>
#include <optional>
#include <string_view>

#include "comum/banco.hpp"
#include "comum/escritor_json.hpp"
#include "comum/http_json.hpp"
#include "ensaios/ensaio.hpp"

namespace estudix::ensaios {

// POST /ensaios/: the new-session dialog's body.
NovoEnsaio lerNovoEnsaio(const http::Json& corpo);
// PATCH /ensaios/{id}: `status`, `capa_foto_id` (a photo of this session, or null), and the sale group
// (`modo_venda`, `fotos_incluidas`, `preco_pacote`, `preco_foto_extra`); the fields present replace the
// stored ones.
void aplicarAlteracao(banco::Conexao& conexao, Ensaio& ensaio, const http::Json& corpo);

// The session as every reply shows it: the list writes it straight into its text; replies built as a tree
// (the start page) take the same fields through paraJson.
void escreverJson(http::EscritorJson& json, const Ensaio& ensaio);
http::Json paraJson(const Ensaio& ensaio);

// An identifier field: a whole number or its digits as text (a select's value); absent or null → nullopt.
std::optional<std::int64_t> idOpcional(const http::Json& corpo, std::string_view campo);

}  // namespace estudix::ensaios
