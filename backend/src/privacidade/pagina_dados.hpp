#pragma once
// The readable side of a client's data export: one self-contained HTML page in Portuguese (no scripts, no
// outside files) that opens in any browser, built from the same JSON document the export carries.
#include <string>

#include "comum/html.hpp"
#include "comum/http_json.hpp"

namespace estudix::privacidade {

// `dados` as `dadosDoCliente` made it, plus `plataforma` ({online, mensagem, pedidos}), `estudio` (name) and
// `gerado_em`.
std::string paginaDosDados(const http::Json& dados);

}  // namespace estudix::privacidade
