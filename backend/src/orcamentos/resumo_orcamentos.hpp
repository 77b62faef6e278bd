#pragma once
// The quotes screen's summary cards, counted in SQL over the stored totals.
#include <string>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"

namespace estudix::orcamentos {

// `em_aberto`, `valor_em_aberto`, `aceitos_mes`, `valor_aceitos_mes`, `taxa_aceite` (null when nothing was
// decided in the last 90 days) and `expirando_7_dias`, as of the local day `hoje`.
http::Json resumoOrcamentos(banco::Conexao& conexao, const std::string& hoje);

}  // namespace estudix::orcamentos
