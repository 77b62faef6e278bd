/*
 * Turns an accepted quote's data into a new photo session and a pending agenda appointment. It
 * fills each module's own record and inserts it through that module on the caller's connection.
 */
#include "orcamentos/efeitos_aceite.hpp"

#include "agenda/agendamentos_repositorio.hpp"
#include "ensaios/criacao_ensaio.hpp"

namespace estudix::orcamentos {

std::int64_t criarEnsaioDoAceite(banco::Conexao& conexao, const EnsaioDoAceite& e) {
  ensaios::NovoEnsaio novo;
  novo.titulo = e.titulo;
  novo.categoria = e.categoria;  // the category's default sale mode comes with it
  novo.pacoteId = e.pacoteId;
  novo.fotosIncluidas = e.fotosIncluidas;
  novo.precoPacoteCentavos = e.precoPacoteCentavos;
  novo.precoFotoExtraCentavos = e.precoFotoExtraCentavos;
  novo.clienteId = e.clienteId;
  novo.dataSessao = e.data;
  novo.local = e.local;
  novo.agendamentoId = e.agendamentoId;
  novo.orcamentoId = e.orcamentoId;
  const std::int64_t id = ensaios::criarEnsaio(conexao, novo);
  // Runs only after the session has its id: the appointment is pointed back at it, completing the
  // link in both directions.
  if (e.agendamentoId) agenda::vincularEnsaio(conexao, *e.agendamentoId, id);
  return id;
}

std::int64_t criarAgendamentoDoAceite(banco::Conexao& conexao, const AgendamentoDoAceite& a) {
  agenda::Agendamento agendamento;
  // Always a session appointment. The start and end arrive already formatted by the acceptance
  // code.
  agendamento.tipo = "sessao";
  agendamento.titulo = a.titulo;
  agendamento.inicio = a.inicio;
  agendamento.fim = a.fim;
  agendamento.clienteId = a.clienteId;
  agendamento.localTexto = a.local;
  agendamento.status = "pendente";  // confirmed when the contract is signed
  agendamento.orcamentoId = a.orcamentoId;
  return agenda::inserirAgendamento(conexao, agendamento);
}

}  // namespace estudix::orcamentos
