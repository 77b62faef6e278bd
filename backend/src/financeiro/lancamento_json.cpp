/*
 * Turns request bodies into entry fields, and entries, categories, month summaries and reports
 * into JSON replies. A new entry is read in a fixed order: type, description, amount and due date,
 * then aplicarAlteracao for the optional fields, then the payment flag. An update calls
 * aplicarAlteracao alone on the stored entry. escreverJson streams one entry into an EscritorJson,
 * while the paraJson overloads build Json values. Amounts are kept in cents and leave as reais
 * through reaisDeCentavos.
 */
#include "financeiro/lancamento_json.hpp"

#include <algorithm>
#include <array>

#include "comum/campos_json.hpp"
#include "comum/data_iso.hpp"
#include "comum/dinheiro.hpp"
#include "financeiro/lancamentos_repositorio.hpp"

namespace estudix::financeiro {

namespace {

using http::Json;

// The only keys lerFormaPagamento accepts; the match is exact text.
constexpr std::array<std::string_view, 5> kFormasPagamento{"pix", "dinheiro", "cartao", "transferencia", "outro"};
// Far above any real amount; keeps every sum of the book well inside 64 bits.
constexpr std::int64_t kMaiorValorCentavos = 100'000'000'000;

std::string lerTipo(const Json& corpo) {
  const auto tipo = http::textoOpcional(corpo, "tipo", 10);
  // An absent tipo and any value other than the two gets the same refusal.
  if (!tipo || (*tipo != "receber" && *tipo != "pagar"))
    http::recusar("Tipo inválido: use receber ou pagar.", "tipo_invalido");
  return *tipo;
}

std::optional<std::int64_t> lerId(const Json& corpo, std::string_view campo) {
  const auto item = corpo.find(campo);
  // Absent and null both give nullopt, so a PATCH with "categoria_id": null clears the category. A
  // non-integer such as a string or a fraction is refused.
  if (item == corpo.end() || item->is_null()) return std::nullopt;
  if (!item->is_number_integer()) http::campoInvalido(campo, "deve ser um identificador.");
  return item->get<std::int64_t>();
}

Json somasPorNome(const std::vector<ValorPorNome>& lista) {
  Json itens = Json::array();
  // Each name and total becomes an object of `nome` and `valor` in reais.
  for (const auto& item : lista) itens.push_back({{"nome", item.nome}, {"valor", reaisDeCentavos(item.centavos)}});
  return itens;
}

}  // namespace

std::string lerFormaPagamento(const Json& corpo, std::string_view campo) {
  const auto forma = http::textoOpcional(corpo, campo, 20);
  if (!forma || std::find(kFormasPagamento.begin(), kFormasPagamento.end(), *forma) == kFormasPagamento.end())
    http::recusar("Escolha a forma de pagamento: pix, dinheiro, cartao, transferencia ou outro.",
                  "forma_pagamento_invalida");
  return *forma;
}

std::int64_t lerValor(const Json& corpo) {
  const auto centavos = http::dinheiroOpcional(corpo, "valor", true);
  // The same code covers absent, zero and negative amounts.
  if (!centavos || *centavos <= 0) http::recusar("Informe um valor maior que zero", "valor_invalido");
  // 100'000'000'000 cents is one billion reais.
  if (*centavos > kMaiorValorCentavos) http::recusar("Valor alto demais.", "valor_invalido");
  return *centavos;
}

NovoLancamento lerNovoLancamento(const Json& corpo) {
  NovoLancamento novo;
  Lancamento& l = novo.lancamento;
  // The type is set first: aplicarAlteracao compares any sent tipo with l.tipo, which would
  // otherwise be empty and refuse every creation.
  l.tipo = lerTipo(corpo);
  // Required fields are read even when absent, so their own message explains what is missing.
  l.descricao = http::textoObrigatorio(corpo, "descricao", 200);
  l.valorCentavos = lerValor(corpo);
  l.vencimento = http::dataObrigatoria(corpo, "vencimento");
  // Reuses the update rules for category, client and notes. The required fields it meets again are
  // read to the same values.
  aplicarAlteracao(l, corpo);
  // An absent or null `pago` leaves the entry unpaid.
  if (http::presente(corpo, "pago") && !corpo.at("pago").is_null()) novo.pago = http::booleano(corpo, "pago");
  if (novo.pago) {
    novo.formaPagamento = lerFormaPagamento(corpo, "forma_pagamento");
    // pagoEm may stay empty here; the route turns that into today.
    novo.pagoEm = http::dataOpcional(corpo, "pago_em");
  }
  return novo;
}

void aplicarAlteracao(Lancamento& l, const Json& corpo) {
  // Sending the stored tipo again is allowed; any other value is refused with tipo_fixo.
  if (http::presente(corpo, "tipo") && lerTipo(corpo) != l.tipo)
    http::recusar("O tipo de um lançamento não muda depois de criado.", "tipo_fixo");
  if (http::presente(corpo, "descricao")) l.descricao = http::textoObrigatorio(corpo, "descricao", 200);
  if (http::presente(corpo, "valor")) l.valorCentavos = lerValor(corpo);
  if (http::presente(corpo, "vencimento")) l.vencimento = http::dataObrigatoria(corpo, "vencimento");
  if (http::presente(corpo, "categoria_id")) l.categoriaId = lerId(corpo, "categoria_id");
  if (http::presente(corpo, "cliente_id")) l.clienteId = lerId(corpo, "cliente_id");
  if (http::presente(corpo, "observacoes")) l.observacoes = http::textoOpcional(corpo, "observacoes", 2000);
}

void escreverJson(http::EscritorJson& json, const Lancamento& l, std::string_view hoje) {
  json.abrirObjeto();
  json.chave("id").inteiro(l.id);
  json.chave("tipo").texto(l.tipo);
  json.chave("descricao").texto(l.descricao);
  json.chave("valor").numero(reaisDeCentavos(l.valorCentavos));
  json.chave("vencimento").texto(l.vencimento);
  json.chave("categoria_id").inteiroOuNulo(l.categoriaId);
  json.chave("categoria_nome").textoOuNulo(l.categoriaNome);
  json.chave("cliente_id").inteiroOuNulo(l.clienteId);
  json.chave("cliente_nome").textoOuNulo(l.clienteNome);
  json.chave("observacoes").textoOuNulo(l.observacoes);
  json.chave("status").texto(l.status);
  // Sent next to the stored status: a pending entry due before `hoje` shows "atrasado" here, while
  // `status` stays "pendente".
  json.chave("status_efetivo").texto(statusEfetivo(l, hoje));
  json.chave("pago_em").textoOuNulo(l.pagoEm);
  json.chave("forma_pagamento").textoOuNulo(l.formaPagamento);
  json.chave("parcela_numero").inteiroOuNulo(l.parcelaNumero);
  json.chave("parcela_total").inteiroOuNulo(l.parcelaTotal);
  json.chave("contrato_id").inteiroOuNulo(l.contratoId);
  json.chave("origem").textoOuNulo(l.origem);
  json.chave("restante_de").inteiroOuNulo(l.restanteDe);
  json.fecharObjeto();
}

Json paraJson(const Categoria& categoria) {
  return Json{{"id", categoria.id}, {"tipo", categoria.tipo}, {"nome", categoria.nome}, {"ativo", categoria.ativo}};
}

Json paraJson(const ResumoMes& r) {
  return Json{
      {"a_receber", reaisDeCentavos(r.aReceber)},
      {"recebido", reaisDeCentavos(r.recebido)},
      {"atrasado", reaisDeCentavos(r.atrasado.centavos)},
      {"atrasado_qtd", r.atrasado.quantidade},
      {"a_pagar", reaisDeCentavos(r.aPagar)},
      {"pago", reaisDeCentavos(r.pago)},
      {"saldo_realizado", reaisDeCentavos(r.saldoRealizado())},
      {"saldo_previsto", reaisDeCentavos(r.saldoPrevisto())},
  };
}

Json paraJson(const std::vector<ReceitaDespesa>& meses) {
  Json lista = Json::array();
  for (const auto& mes : meses)
    lista.push_back({{"mes", mes.mes}, {"receita", reaisDeCentavos(mes.receita)}, {"despesa", reaisDeCentavos(mes.despesa)}});
  return lista;
}

Json paraJson(const Relatorio& r) {
  return Json{
      {"total_receita", reaisDeCentavos(r.totalReceita)},
      {"total_despesa", reaisDeCentavos(r.totalDespesa)},
      {"meses", paraJson(r.meses)},
      {"receita_por_categoria_ensaio", somasPorNome(r.receitaPorCategoriaEnsaio)},
      {"receita_por_categoria", somasPorNome(r.receitaPorCategoria)},
      {"despesa_por_categoria", somasPorNome(r.despesaPorCategoria)},
  };
}

}  // namespace estudix::financeiro
