#include "orcamentos/efeitos_aceite.hpp"

namespace estudix::orcamentos {

std::optional<std::int64_t> criarEnsaioDoAceite(banco::Conexao&, const EnsaioDoAceite&) { return std::nullopt; }

std::optional<std::int64_t> criarAgendamentoDoAceite(banco::Conexao&, const AgendamentoDoAceite&) {
  return std::nullopt;
}

}  // namespace estudix::orcamentos
