#pragma once
// The contract and its templates as the API speaks them.
#include "comum/http_json.hpp"
#include "contratos/contrato.hpp"

namespace estudix::contratos {

// Reads a stand-alone contract's body (client, job and money; `modelo_id` is the caller's). 422 on a bad value.
void lerCorpoAvulso(Contrato& contrato, const http::Json& corpo);
// Reads a template's body; `parcial` accepts a body with only some of the fields (PATCH).
void lerCorpoModelo(Modelo& modelo, const http::Json& corpo, bool parcial);

// The full record; the list's record leaves out the text.
http::Json paraJson(const Contrato& contrato);
http::Json resumoParaJson(const Contrato& contrato);
http::Json paraJson(const Modelo& modelo);

}  // namespace estudix::contratos
