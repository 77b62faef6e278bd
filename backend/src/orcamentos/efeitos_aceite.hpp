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
  std::optional<std::int64_t> agendamentoId;  // linked both ways
};

struct AgendamentoDoAceite {
  std::int64_t orcamentoId = 0;
  std::int64_t clienteId = 0;
  std::string titulo;
  std::optional<std::string> local;
  std::string inicio;  // YYYY-MM-DDTHH:MM:00, local
  std::string fim;
};

// The new pending appointment's id. Created first, so that the session can point at it.
std::int64_t criarAgendamentoDoAceite(banco::Conexao& conexao, const AgendamentoDoAceite& agendamento);
// The new session's id; its appointment, when there is one, is linked back to it.
std::int64_t criarEnsaioDoAceite(banco::Conexao& conexao, const EnsaioDoAceite& ensaio);

}  // namespace estudix::orcamentos
