#pragma once
// The contract and its templates as the API speaks them.
#include <string>

#include "comum/http_json.hpp"
#include "contratos/contrato.hpp"

namespace estudix::contratos {

// Reads a stand-alone contract's body (client, job and money; `modelo_id` is the caller's). 422 on a bad value.
void lerCorpoAvulso(Contrato& contrato, const http::Json& corpo);
// The text of a contract or template (`corpo`), kept exactly as typed: leading blank lines and indentation are
// part of the layout. A missing or blank text is refused with `mensagemSeVazio` and `codigoSeVazio`; one too
// long or not UTF-8 as an invalid field.
std::string lerTexto(const http::Json& corpo, const char* mensagemSeVazio, const char* codigoSeVazio);
// Reads a template's body; `parcial` accepts a body with only some of the fields (PATCH).
void lerCorpoModelo(Modelo& modelo, const http::Json& corpo, bool parcial);

// The full record; the list's record leaves out the text.
http::Json paraJson(const Contrato& contrato);
http::Json resumoParaJson(const Contrato& contrato);
http::Json paraJson(const Modelo& modelo);

}  // namespace estudix::contratos
