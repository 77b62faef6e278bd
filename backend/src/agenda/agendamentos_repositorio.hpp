#pragma once
// Storage of the agenda in the studio database; each function runs in the caller's transaction or read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "agenda/agendamento.hpp"
#include "agenda/data_hora_local.hpp"
#include "comum/banco.hpp"

namespace estudix::agenda {

// Appointments overlapping [de, ate), by start.
std::vector<Agendamento> listarAgendamentos(banco::Conexao& conexao, const DataHoraLocal& de,
                                            const DataHoraLocal& ate);
// Appointments not cancelled whose interval overlaps [inicio, fim), leaving out `ignorar`. Intervals are
// half-open: one that ends when another starts does not clash with it.
std::vector<Agendamento> conflitos(banco::Conexao& conexao, const DataHoraLocal& inicio, const DataHoraLocal& fim,
                                   std::optional<std::int64_t> ignorar);

// Appointments not cancelled starting from the beginning of `agora`'s day through the following `dias` days,
// in chronological order.
std::vector<Agendamento> proximosDias(banco::Conexao& conexao, const DataHoraLocal& agora, int dias);

std::optional<Agendamento> obterAgendamento(banco::Conexao& conexao, std::int64_t id);
// Refuse (422) a client or address that does not exist or an address of another client.
void exigirClienteEEndereco(banco::Conexao& conexao, const Agendamento& agendamento);
std::int64_t inserirAgendamento(banco::Conexao& conexao, Agendamento& agendamento);
void atualizarAgendamento(banco::Conexao& conexao, const Agendamento& agendamento);
void registrarEnsaio(banco::Conexao& conexao, std::int64_t id, std::int64_t ensaioId);
// Links the session created together with the appointment (an accepted quote), leaving its status alone.
void vincularEnsaio(banco::Conexao& conexao, std::int64_t id, std::int64_t ensaioId);
// A pending appointment becomes confirmed (a contract signed); any other status is left as it is.
void confirmarAgendamento(banco::Conexao& conexao, std::int64_t id);
void excluirAgendamento(banco::Conexao& conexao, std::int64_t id);

struct ResumoAgenda {
  int hoje = 0;
  std::optional<std::string> proximoHoje;
  int semana = 0;
  std::vector<std::pair<std::string, int>> semanaPorTipo;  // in kTipos order, kinds with none left out
  int aguardandoConfirmacao = 0;
  int sessoesAguardandoConfirmacao = 0;  // the same, photo sessions only (the start page's figure)
  int semFechar = 0;
};

// Relative to `agora`. Cancelled appointments count nowhere. `aguardandoConfirmacao`: pending ones from
// today on (an old pending one is history, not a deposit to chase); `semFechar`: sessions still confirmed
// whose end has passed.
ResumoAgenda resumir(banco::Conexao& conexao, const DataHoraLocal& agora);

}  // namespace estudix::agenda
