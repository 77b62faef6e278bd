// The photo session of a session appointment marked done, through the sessions' one creation function.
#include "agenda/realizacao.hpp"
#include "ensaios/criacao_ensaio.hpp"

namespace estudix::agenda {

namespace {

// The category of the quote the appointment came from; none when there is no quote.
std::optional<std::string> categoriaDoOrcamento(banco::Conexao& conexao, std::optional<std::int64_t> orcamentoId) {
  if (!orcamentoId) return std::nullopt;
  auto consulta = conexao.preparar("SELECT categoria FROM orcamentos WHERE id = ?");
  consulta.com(*orcamentoId);
  return consulta.proximaLinha() ? consulta.textoOuNulo(0) : std::nullopt;
}

}  // namespace

std::int64_t criarEnsaioDoAgendamento(banco::Conexao& conexao, const Agendamento& agendamento) {
  ensaios::NovoEnsaio novo;
  novo.titulo = agendamento.titulo;
  novo.categoria = categoriaDoOrcamento(conexao, agendamento.orcamentoId).value_or("studio");
  // Left empty, the mode is the category's default.
  novo.clienteId = agendamento.clienteId;
  novo.dataSessao = agendamento.inicio.substr(0, 10);
  novo.local = agendamento.local;
  novo.descricao = agendamento.observacoes;
  novo.agendamentoId = agendamento.id;
  novo.orcamentoId = agendamento.orcamentoId;
  return ensaios::criarEnsaio(conexao, novo);
}

}  // namespace estudix::agenda
