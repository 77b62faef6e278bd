/*
 * Answers a quote for the client. Acceptance first runs every check that can refuse: open status,
 * linked client, chosen option and the optional appointment request. Only then does it insert the
 * appointment, then the session that points at it, and finally set the acceptance fields on the
 * in-memory quote, which the caller persists. Refusal maps a reason key from a fixed table to its
 * printed label and adds the optional detail. Both paths start by requiring a draft or sent quote.
 */
#include "orcamentos/aceite_orcamento.hpp"

#include <array>
#include <cstdio>
#include <utility>

#include "comum/campos_json.hpp"
#include "comum/relogio.hpp"
#include "orcamentos/efeitos_aceite.hpp"

namespace estudix::orcamentos {

namespace {

using http::recusar;

// The key the body sends in `motivo`, and the label stored in `motivoRecusa`. Only an exact match
// on the key is accepted.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kMotivos{{
    {"preco", "Preço"},
    {"data", "Data indisponível"},
    {"outro_fotografo", "Fechou com outro fotógrafo"},
    {"desistiu", "Desistiu do trabalho"},
    {"outro", "Outro"},
}};

// Checks only the stored status. An expired quote is still stored as "enviado", so it can still be
// answered.
void exigirEmAberto(const Orcamento& orcamento) {
  if (orcamento.status != "rascunho" && orcamento.status != "enviado")
    throw http::ErroHttp(409, "Este orçamento já foi respondido pelo cliente.", "orcamento_respondido");
}

// Minutes since midnight of an `HH:MM` text, or none.
std::optional<int> minutosDoDia(const std::string& hora) {
  unsigned h = 0, m = 0;
  char resto = 0;
  // The length and colon checks pin the shape. `sscanf` must return exactly 2, so any trailing
  // character makes the count 3 and the time is refused. For example, "09:30" gives 570, while
  // "9:30" fails the length check.
  if (hora.size() != 5 || hora[2] != ':' || std::sscanf(hora.c_str(), "%2u:%2u%c", &h, &m, &resto) != 2) return {};
  // Refuses out-of-range values that have the right shape, such as "24:00" or "12:60".
  if (h > 23 || m > 59) return {};
  return static_cast<int>(h * 60 + m);
}

std::string horario(const std::string& data, int minutos) {
  char texto[32];
  // The date was read with a limit of 10 characters, so the result fits the buffer. For example,
  // 570 minutes gives "<data>T09:30:00".
  std::snprintf(texto, sizeof texto, "%sT%02d:%02d:00", data.c_str(), minutos / 60, minutos % 60);
  return texto;
}

const Opcao& opcaoEscolhida(const Orcamento& orcamento, std::optional<std::int64_t> id) {
  // With no id in the body, the first option is taken, the same one whose total the quote shows
  // before acceptance.
  if (!id) return orcamento.opcoes.front();
  for (const Opcao& opcao : orcamento.opcoes)
    if (opcao.id == *id) return opcao;
  // `recusar` throws, giving a 422, so control never runs off the end without a reference.
  recusar("Opção não encontrada neste orçamento", "opcao_invalida");
}

std::optional<AgendamentoDoAceite> agendamentoPedido(const Orcamento& orcamento, const http::Json& corpo) {
  // An appointment is asked for only when the key is present, not null and true.
  const bool pedido = corpo.contains("criar_agendamento") && !corpo["criar_agendamento"].is_null() &&
                      http::booleano(corpo, "criar_agendamento");
  // A quote without a planned date creates no appointment, even when one was asked for, and
  // nothing is refused.
  if (!pedido || !orcamento.dataPrevista) return std::nullopt;
  // The start time defaults to "09:00" and the duration to 60 minutes. The duration must be at
  // least 1.
  const auto inicio = minutosDoDia(http::textoOpcional(corpo, "hora_inicio", 5).value_or("09:00"));
  if (!inicio) recusar("Hora inválida: use HH:MM", "hora_invalida");
  const auto duracao = http::inteiroOpcional(corpo, "duracao_minutos", 1).value_or(60);
  // The agenda keeps an appointment within its day: the last minute it can end at is 23:59.
  if (*inicio + duracao > 24 * 60 - 1) recusar("O compromisso precisa terminar até a meia-noite", "duracao_invalida");
  return AgendamentoDoAceite{.orcamentoId = orcamento.id,
                             .clienteId = *orcamento.clienteId,
                             .titulo = orcamento.titulo,
                             .local = orcamento.local,
                             .inicio = horario(*orcamento.dataPrevista, *inicio),
                             .fim = horario(*orcamento.dataPrevista, *inicio + static_cast<int>(duracao))};
}

}  // namespace

// Every check that can refuse runs before the first insert. A refusal therefore creates neither a
// session nor an appointment.
void aceitarOrcamento(banco::Conexao& conexao, Orcamento& orcamento, const http::Json& corpo) {
  exigirEmAberto(orcamento);
  if (!orcamento.clienteId)
    recusar("Cadastre o cliente antes de marcar o orçamento como aceito", "cliente_obrigatorio");
  const Opcao& opcao = opcaoEscolhida(orcamento, http::inteiroOpcional(corpo, "opcao_id", 1));
  auto agendamento = agendamentoPedido(orcamento, corpo);

  // The appointment goes first so that its id can be stored in the session, which then links it
  // back.
  if (agendamento) orcamento.agendamentoId = criarAgendamentoDoAceite(conexao, *agendamento);
  // The session takes its package, included photos and extra-photo price from the chosen option,
  // and its package price from that option's total.
  orcamento.ensaioId = criarEnsaioDoAceite(conexao, EnsaioDoAceite{.orcamentoId = orcamento.id,
                                                                   .clienteId = *orcamento.clienteId,
                                                                   .titulo = orcamento.titulo,
                                                                   .categoria = orcamento.categoria,
                                                                   .data = orcamento.dataPrevista,
                                                                   .local = orcamento.local,
                                                                   .pacoteId = opcao.pacoteId,
                                                                   .fotosIncluidas = opcao.fotosIncluidas,
                                                                   .precoFotoExtraCentavos = opcao.precoFotoExtraCentavos,
                                                                   .precoPacoteCentavos = opcao.totalCentavos,
                                                                   .agendamentoId = orcamento.agendamentoId});
  // From here on only the in-memory quote changes. The shown total becomes the chosen option's
  // total, and the acceptance time is local.
  orcamento.status = "aceito";
  orcamento.opcaoEscolhidaId = opcao.id;
  orcamento.totalCentavos = opcao.totalCentavos;
  orcamento.aceitoEm = agoraIsoLocal();
}

void recusarOrcamento(Orcamento& orcamento, const http::Json& corpo) {
  exigirEmAberto(orcamento);
  // The reason key is read up to 40 characters and the free detail up to 1000.
  const auto motivo = http::textoOpcional(corpo, "motivo", 40);
  const auto detalhe = http::textoOpcional(corpo, "detalhe", 1000);
  std::optional<std::string_view> rotulo;
  // A missing reason leaves `rotulo` empty, so it is refused just like an unknown key.
  for (const auto& [chave, texto] : kMotivos)
    if (motivo && *motivo == chave) rotulo = texto;
  if (!rotulo) recusar("Motivo inválido", "motivo_invalido");
  orcamento.status = "recusado";
  // For example, "preco" with the detail "caro" stores "Preço: caro"; without a detail, just
  // "Preço".
  orcamento.motivoRecusa = std::string(*rotulo) + (detalhe ? ": " + *detalhe : "");
  orcamento.recusadoEm = agoraIsoLocal();
}

}  // namespace estudix::orcamentos
