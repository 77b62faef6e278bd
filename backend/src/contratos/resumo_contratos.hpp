#pragma once
// The contracts screen's summary cards (the start page shows the waiting ones too), counted in SQL.
#include <cstdint>
#include <string>

#include "comum/banco.hpp"

namespace estudix::contratos {

struct ResumoContratos {
  std::int64_t rascunhos = 0;
  std::int64_t aguardandoAssinatura = 0;  // sent and not yet signed
  std::int64_t assinadosMes = 0;
  std::int64_t valorAssinadosMesCentavos = 0;
  std::int64_t eventosSemContrato = 0;
};

// As of the local day `hoje`.
ResumoContratos resumirContratos(banco::Conexao& conexao, const std::string& hoje);

}  // namespace estudix::contratos
