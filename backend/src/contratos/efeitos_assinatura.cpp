/*
 * Carries out a contract's signature and its effects elsewhere. assinarContrato validates the
 * body, marks the contract signed and records who signed, how and when. Then, on the same
 * connection and in that order, it confirms the linked appointment and books the payments. The
 * appointment is found through the contract itself, its quote or its session. The payments come
 * from pagamentoDe's split and go to finance with a description built from the contract's number
 * and title. A separate count serves the summary card: sessions from a given day on that no signed
 * contract covers.
 */
#include "contratos/efeitos_assinatura.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "agenda/agendamentos_repositorio.hpp"
#include "comum/campos_json.hpp"
#include "comum/data_iso.hpp"
#include "comum/dinheiro.hpp"
#include "comum/relogio.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "financeiro/lancamentos_automaticos.hpp"
#include "orcamentos/orcamentos_repositorio.hpp"

namespace estudix::contratos {

namespace {

// Accepted values for `meio`; a body without one falls back to "outro", which is in this list.
constexpr std::array<std::string_view, 4> kMeios{"papel", "whatsapp", "email", "outro"};

// The contract's own appointment, else its quote's, else its session's.
std::optional<std::int64_t> agendamentoDoContrato(banco::Conexao& conexao, const Contrato& contrato) {
  if (contrato.agendamentoId) return contrato.agendamentoId;
  if (contrato.orcamentoId) {
    auto orcamento = orcamentos::obterOrcamento(conexao, *contrato.orcamentoId);
    if (orcamento && orcamento->agendamentoId) return orcamento->agendamentoId;
  }
  // Reached only when neither the contract nor its quote gives an appointment; a quote found
  // without one falls through to here.
  if (contrato.ensaioId) {
    auto ensaio = ensaios::obterEnsaio(conexao, *contrato.ensaioId);
    // A found session ends the search with its own appointment; an unknown session falls through
    // to none.
    if (ensaio) return ensaio->agendamentoId;
  }
  return std::nullopt;
}

}  // namespace

void confirmarAgendamentoDoContrato(banco::Conexao& conexao, const Contrato& contrato) {
  // Does nothing when no appointment is linked.
  if (auto id = agendamentoDoContrato(conexao, contrato)) agenda::confirmarAgendamento(conexao, *id);
}

void lancarPagamentosDoContrato(banco::Conexao& conexao, const Contrato& contrato, const std::string& dataAssinatura) {
  char numero[16];
  // Zero-padded to at least four digits: number 7 becomes "#0007", 12345 stays "#12345".
  std::snprintf(numero, sizeof numero, "#%04lld", static_cast<long long>(contrato.numero));
  // The same split the contract text shows, but finance receives only the deposit and the
  // instalment count, not each instalment's value.
  const Pagamento pagamento = pagamentoDe(contrato.valorTotalCentavos, contrato.sinalPercentual, contrato.parcelasRestante);
  financeiro::lancarAssinaturaContrato(
      conexao, financeiro::AssinaturaContrato{.contratoId = contrato.id,
                                              .clienteId = contrato.clienteId,
                                              .descricao = std::string("Contrato ") + numero + " · " + contrato.titulo,
                                              .dataAssinatura = dataAssinatura,
                                              .totalCentavos = contrato.valorTotalCentavos,
                                              .sinalCentavos = pagamento.sinal,
                                              .parcelas = static_cast<int>(pagamento.parcelas.size()),
                                              .categoriaEnsaio = contrato.categoria});
}

// The status is checked first, so a signed or cancelled contract answers 409 whatever the body
// holds; every field is validated before `k` is changed.
void assinarContrato(banco::Conexao& c, Contrato& k, const http::Json& corpo) {
  if (k.status != "rascunho" && k.status != "enviado")
    throw http::ErroHttp(409, "Este contrato já foi assinado ou cancelado.", "contrato_estado");
  auto quem = http::textoOpcional(corpo, "assinado_por", 200);
  if (!quem) http::recusar("Informe quem assinou", "assinado_por_obrigatorio");
  const auto meio = http::textoOpcional(corpo, "meio", 20).value_or("outro");
  if (std::find(kMeios.begin(), kMeios.end(), meio) == kMeios.end())
    http::recusar("Meio de assinatura inválido", "meio_invalido");
  // The check requires exactly 19 characters, a valid date in the first ten and a 'T' at the
  // eleventh; the time part is not checked. "2026-03-07T14:30:00" passes, while "2026-03-07" is
  // refused.
  auto quando = http::textoOpcional(corpo, "assinado_em", 19);
  if (quando && (quando->size() != 19 || !dataIsoValida(quando->substr(0, 10)) || (*quando)[10] != 'T'))
    http::recusar("Data de assinatura inválida", "data_invalida");
  k.status = "assinado";
  k.assinadoPor = std::move(quem);
  k.meioAssinatura = meio;
  // A cleared date still records when it was registered: a signed contract always has its moment.
  k.assinadoEm = quando ? *quando : agoraIsoLocal();
  // Runs after the contract's fields are set, on the caller's connection, so the appointment and
  // finance entries follow the contract's new state.
  confirmarAgendamentoDoContrato(c, k);
  // Finance gets only the date part of the moment, e.g. "2026-03-07".
  lancarPagamentosDoContrato(c, k, k.assinadoEm->substr(0, 10));
}

std::int64_t ensaiosFuturosSemContrato(banco::Conexao& conexao, const std::string& hoje) {
  // A signed contract covers a session by its own id or by its quote's: one lookup each, on the contracts'
  // session and quote indexes (one OR of the two would read every signed contract per session).
  auto comando = conexao.preparar(R"sql(
    SELECT COUNT(*) FROM ensaios AS e
    WHERE e.data_sessao >= ?1 AND e.status <> 'arquivado'
      AND NOT EXISTS (SELECT 1 FROM contratos AS k WHERE k.ensaio_id = e.id AND k.status = 'assinado')
      AND NOT EXISTS (SELECT 1 FROM contratos AS k WHERE e.orcamento_id IS NOT NULL
                        AND k.orcamento_id = e.orcamento_id AND k.status = 'assinado')
  )sql");
  // `hoje` is compared as text with data_sessao, so both must share the same ISO form; archived
  // sessions never count.
  comando.com(hoje);
  // COUNT(*) always yields one row, so the result is read without checking proximaLinha.
  comando.proximaLinha();
  return comando.inteiro(0);
}

}  // namespace estudix::contratos
