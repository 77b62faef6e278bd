/*
 * Marks an appointment done, or instead creates its photo session. Cancelled appointments, a
 * second session and non-session types are refused with HTTP errors before anything is written.
 */
#include "agenda/realizacao.hpp"

#include "agenda/agendamentos_repositorio.hpp"
#include "comum/campos_json.hpp"

namespace estudix::agenda {

Agendamento realizar(banco::Conexao& conexao, std::int64_t id, bool criarEnsaio) {
  auto agendamento = obterAgendamento(conexao, id);
  if (!agendamento) throw http::ErroHttp(404, "Compromisso não encontrado.", "agendamento_nao_encontrado");
  // A cancelled appointment did not happen: reopen it first.
  if (agendamento->status == "cancelado")
    throw http::ErroHttp(409, "Este compromisso está cancelado: reabra-o antes de marcá-lo como realizado.",
                         "agendamento_cancelado");
  // The plain path writes status realizado here; the session path writes only through
  // registrarEnsaio.
  if (!criarEnsaio) {
    agendamento->status = "realizado";
    atualizarAgendamento(conexao, *agendamento);
  } else {
    if (agendamento->ensaioId)
      throw http::ErroHttp(409, "Este compromisso já tem um ensaio criado.", "ensaio_ja_criado");
    if (agendamento->tipo != "sessao")
      http::recusar("Só compromissos do tipo sessão geram ensaio.", "tipo_sem_ensaio");
    registrarEnsaio(conexao, id, criarEnsaioDoAgendamento(conexao, *agendamento));
  }
  // Reads the appointment back, so the answer shows what either path actually stored.
  return *obterAgendamento(conexao, id);
}

}  // namespace estudix::agenda
