#include "contratos/efeitos_assinatura.hpp"

namespace estudix::contratos {

void confirmarAgendamentoDoContrato(banco::Conexao&, const Contrato&) {}

void lancarPagamentosDoContrato(banco::Conexao&, const Contrato&, const std::string&) {}

std::int64_t ensaiosFuturosSemContrato(banco::Conexao&, const std::string&) { return 0; }

}  // namespace estudix::contratos
