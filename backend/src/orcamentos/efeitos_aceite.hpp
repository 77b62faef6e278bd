#pragma once
// What accepting a quote creates in other modules: the photo session and the agenda appointment. Each runs
// inside the acceptance's transaction on the caller's connection, so a failure leaves nothing behind.
#include <cstdint>
#include <optional>
#include <string>

#include "comum/banco.hpp"

namespace estudix::orcamentos {

struct EnsaioDoAceite {
  std::int64_t orcamentoId = 0;
  std::int64_t clienteId = 0;
  std::string titulo;
  std::string categoria;
  std::optional<std::string> data;
  std::optional<std::string> local;
  std::optional<std::int64_t> pacoteId;
  std::optional<std::int64_t> fotosIncluidas;
  std::optional<std::int64_t> precoFotoExtraCentavos;
  std::int64_t precoPacoteCentavos = 0;  // the chosen option's total
};

struct AgendamentoDoAceite {
  std::int64_t clienteId = 0;
  std::optional<std::int64_t> ensaioId;
  std::string titulo;
  std::optional<std::string> local;
  std::string inicio;  // YYYY-MM-DDTHH:MM:00, local
  std::string fim;
};

// The new session's id (none while this build has no sessions module).
std::optional<std::int64_t> criarEnsaioDoAceite(banco::Conexao& conexao, const EnsaioDoAceite& ensaio);
// The new pending appointment's id (none while this build has no agenda module).
std::optional<std::int64_t> criarAgendamentoDoAceite(banco::Conexao& conexao, const AgendamentoDoAceite& agendamento);

}  // namespace estudix::orcamentos
