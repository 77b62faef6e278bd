/*
 * Builds the Pix charges of a finance entry, a quote or a contract. Each public reader loads its
 * record and the studio's receiver on the caller's connection. It refuses with http::ErroHttp: 404
 * for a missing record, 422 for a missing key or an entry that cannot be charged. Each charge
 * comes from cobrancaJson, which runs brCode over the receiver, the amount and a transaction id
 * built from comNumero's padded prefixes. acrescentarQr adds the QR images afterwards by walking
 * the finished reply.
 */
#include "pix/cobrancas.hpp"

#include <cstdio>

#include "comum/dinheiro.hpp"
#include "contratos/contratos_repositorio.hpp"
#include "financeiro/lancamentos_repositorio.hpp"
#include "orcamentos/orcamentos_repositorio.hpp"
#include "pix/br_code.hpp"
#include "pix/qr_pix.hpp"

namespace estudix::pix {

namespace {

// Pads the number to at least four digits: ("CTR", 2) gives "CTR0002", while 12345 keeps all five
// digits and gives "CTR12345".
std::string comNumero(const char* prefixo, std::int64_t numero) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%s%04lld", prefixo, static_cast<long long>(numero));
  return texto;
}

// Only an entry whose tipo is "receber" and whose status is "pendente" passes; a paid receivable
// or any payable gets the 422.
void exigirLancamentoAReceber(const financeiro::Lancamento& l) {
  if (l.tipo != "receber" || l.status != "pendente")
    throw http::ErroHttp(422, "Só um recebimento pendente pode ser cobrado por Pix.", "lancamento_nao_cobravel");
}

}  // namespace

// Reads the single settings row, id 1, and returns nullopt both when that row is absent and when
// it has no Pix key.
std::optional<Recebedor> recebedorDoEstudio(banco::Conexao& conexao) {
  auto consulta = conexao.preparar(
      "SELECT pix_chave, pix_nome, pix_cidade FROM estudio WHERE id = 1 AND pix_chave IS NOT NULL");
  if (!consulta.proximaLinha()) return std::nullopt;
  return Recebedor{consulta.texto(0), consulta.texto(1), consulta.texto(2)};
}

Recebedor exigirRecebedor(banco::Conexao& conexao) {
  auto recebedor = recebedorDoEstudio(conexao);
  if (!recebedor)
    throw http::ErroHttp(422, "Cadastre a chave Pix do estúdio em Configurações › Estúdio.", "pix_sem_chave");
  return *recebedor;
}

// An entry of a contract that still exists gets the contract's id: "CTR0002P3" for instalment 3,
// or "CTR0002SINAL" when it has no instalment number. Any other entry, including one whose
// contract is gone, gets "LANC" and its id, such as "LANC57".
std::string txidDoLancamento(banco::Conexao& conexao, const financeiro::Lancamento& l) {
  if (l.contratoId) {
    if (auto contrato = contratos::obterContrato(conexao, *l.contratoId)) {
      const auto base = comNumero("CTR", contrato->numero);
      return l.parcelaNumero ? base + "P" + std::to_string(*l.parcelaNumero) : base + "SINAL";
    }
  }
  return "LANC" + std::to_string(l.id);
}

// The code is built from the txid as given, while the reply's txid field holds txidValido's result
// for it; a missing due date becomes JSON null.
http::Json cobrancaJson(const Recebedor& r, const std::string& rotulo, std::int64_t centavos, const std::string& txid,
                        const std::optional<std::string>& vencimento) {
  const auto codigo = brCode({r.chave, r.nome, r.cidade, centavos, txid});
  return {{"rotulo", rotulo},
          {"valor", reaisDeCentavos(centavos)},
          {"vencimento", vencimento ? http::Json(*vencimento) : http::Json(nullptr)},
          {"txid", txidValido(txid)},
          {"codigo", codigo}};
}

// The receiver comes from the caller, so the only read here is the contract lookup inside
// txidDoLancamento.
std::string codigoDoLancamento(banco::Conexao& conexao, const Recebedor& r, const financeiro::Lancamento& l) {
  exigirLancamentoAReceber(l);
  return brCode({r.chave, r.nome, r.cidade, l.valorCentavos, txidDoLancamento(conexao, l)});
}

// The checks run in this order: a missing entry gives 404, an entry that is not a pending
// receivable gives 422, and only then does a missing studio key give 422.
http::Json cobrancaDoLancamento(banco::Conexao& conexao, std::int64_t id) {
  const auto lancamento = financeiro::obterLancamento(conexao, id);
  if (!lancamento) throw http::ErroHttp(404, "Lançamento não encontrado.", "lancamento_nao_encontrado");
  exigirLancamentoAReceber(*lancamento);
  const auto recebedor = exigirRecebedor(conexao);
  return cobrancaJson(recebedor, lancamento->descricao, lancamento->valorCentavos,
                      txidDoLancamento(conexao, *lancamento), lancamento->vencimento);
}

http::Json cobrancasDoOrcamento(banco::Conexao& conexao, std::int64_t id) {
  const auto orcamento = orcamentos::obterOrcamento(conexao, id);
  if (!orcamento) throw http::ErroHttp(404, "Orçamento não encontrado.", "orcamento_nao_encontrado");
  const auto recebedor = exigirRecebedor(conexao);
  auto lista = http::Json::array();
  const auto base = comNumero("ORC", orcamento->numero) + "SINAL";
  // Suffixes follow the option's position among all options, skipped ones included. With three
  // options where the first has no deposit, the other two get ORC0008SINAL2 and ORC0008SINAL3; a
  // quote with a single option keeps plain ORC0008SINAL.
  const bool varias = orcamento->opcoes.size() > 1;
  for (std::size_t i = 0; i < orcamento->opcoes.size(); ++i) {
    const auto& opcao = orcamento->opcoes[i];
    const auto sinal = sinalCentavos(opcao.totalCentavos, orcamento->sinalPercentual);
    if (sinal <= 0) continue;
    auto cobranca = cobrancaJson(recebedor, "Sinal · " + opcao.nome, sinal,
                                 varias ? base + std::to_string(i + 1) : base);
    // opcao_id lets the page pair each charge with its option, since options with a zero deposit
    // leave gaps in the list.
    cobranca["opcao_id"] = opcao.id;
    lista.push_back(std::move(cobranca));
  }
  return {{"cobrancas", lista}};
}

http::Json cobrancasDoContrato(banco::Conexao& conexao, std::int64_t id) {
  const auto contrato = contratos::obterContrato(conexao, id);
  if (!contrato) throw http::ErroHttp(404, "Contrato não encontrado.", "contrato_nao_encontrado");
  const auto recebedor = exigirRecebedor(conexao);
  // The same split as the entries signing books, so the printout's codes match Finance's.
  const auto pagamento = pagamentoDe(contrato->valorTotalCentavos, contrato->sinalPercentual, contrato->parcelasRestante);
  const auto base = comNumero("CTR", contrato->numero);
  auto lista = http::Json::array();
  if (pagamento.sinal > 0) lista.push_back(cobrancaJson(recebedor, "Sinal", pagamento.sinal, base + "SINAL"));
  // total counts every instalment, zero ones included, so labels and "P" numbers keep their place.
  // Three instalments give "Parcela 1/3" to "Parcela 3/3" and CTR0002P1 to CTR0002P3, while a
  // single instalment is labelled "Restante".
  const auto total = pagamento.parcelas.size();
  for (std::size_t i = 0; i < total; ++i) {
    if (pagamento.parcelas[i] <= 0) continue;
    const auto rotulo = total > 1 ? "Parcela " + std::to_string(i + 1) + "/" + std::to_string(total) : "Restante";
    lista.push_back(cobrancaJson(recebedor, rotulo, pagamento.parcelas[i], base + "P" + std::to_string(i + 1)));
  }
  return {{"cobrancas", lista}};
}

// Recursing into the cobrancas array lets this serve both the single-charge reply and the list
// replies; a reply with neither key is left unchanged.
void acrescentarQr(http::Json& resposta) {
  if (resposta.contains("codigo")) resposta["qr"] = qrDataUrl(resposta["codigo"].get<std::string>());
  if (resposta.contains("cobrancas"))
    for (auto& cobranca : resposta["cobrancas"]) acrescentarQr(cobranca);
}

}  // namespace estudix::pix
