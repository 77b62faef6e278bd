#pragma once
// The quote as the API speaks it: reading the editor's whole-quote body, writing the record.
#include <string>

#include "comum/http_json.hpp"
#include "orcamentos/orcamento.hpp"

namespace estudix::orcamentos {

// Reads and checks the editor's body (every field, options and lines in order, without ids) into the
// editable fields of `orcamento`, computing each line's subtotal and each option's total. 422 on a bad value.
// References (client, packages) are checked against the database by the caller.
void lerCorpoOrcamento(Orcamento& orcamento, const http::Json& corpo);

// "expirado" for a sent quote whose validity ended before `hoje`, else the stored status.
std::string statusEfetivo(const Orcamento& orcamento, const std::string& hoje);

http::Json paraJson(const Orcamento& orcamento, const std::string& hoje);
// The list's record: no options or lines.
http::Json resumoParaJson(const Orcamento& orcamento, const std::string& hoje);

}  // namespace estudix::orcamentos
