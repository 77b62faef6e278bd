// /financeiro and /financeiro/categorias: the month's book, payments (partial ones leave a linked remainder),
// reopening, cancelling and deleting with the actions the screen does not offer refused, the overdue
// summary of every month, the twelve-month report in cents, and the categories. Today is pinned.
#include <gtest/gtest.h>

#include <cstdlib>

#include "comum/banco.hpp"
#include "estudio_com_sessao.hpp"

using namespace teste;

namespace {

// Pins the backend's clock and time zone through the environment before the base SetUp starts the
// process. Every "today" in these tests is then the pinned day, whenever they run.
class FinanceiroTest : public EstudioComSessao {
 protected:
  void SetUp() override {
    setenv("ESTUDIX_AGORA", "2026-03-15T10:00:00", 1);
    setenv("TZ", "America/Sao_Paulo", 1);
    EstudioComSessao::SetUp();
  }
  // Removes the pinned clock so later tests in the same binary that use other fixtures start
  // backends without it.
  void TearDown() override {
    unsetenv("ESTUDIX_AGORA");
  }

  // Creation must answer 201; the body is returned even on failure so the test goes on and reports
  // later mismatches too.
  Json criar(Json corpo) {
    auto r = pedir("POST", "/financeiro/", corpo);
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo;
  }
  Json receber(const std::string& descricao, double valor, const std::string& vencimento) {
    return criar({{"tipo", "receber"}, {"descricao", descricao}, {"valor", valor}, {"vencimento", vencimento}});
  }
  // Builds the path from the id alone, so any Json holding an id works, including hand-made ones
  // for rows written through SQL.
  static std::string item(const Json& l, const std::string& sufixo = "") {
    return "/financeiro/" + std::to_string(l["id"].get<std::int64_t>()) + sufixo;
  }
  Json mes(int ano, int m) {
    auto r = pedir("GET", "/financeiro/?ano=" + std::to_string(ano) + "&mes=" + std::to_string(m));
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo;
  }
  Json resumo(int ano, int m) {
    auto r = pedir("GET", "/financeiro/resumo?ano=" + std::to_string(ano) + "&mes=" + std::to_string(m));
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo;
  }
  // Reads with inactive categories included, so it still finds one switched off earlier in a test.
  // An unknown name records a failure and yields 0.
  std::int64_t categoria(const std::string& nome) {
    for (const auto& c : pedir("GET", "/financeiro/categorias?incluir_inativas=true").corpo)
      if (c["nome"] == nome) return c["id"].get<std::int64_t>();
    ADD_FAILURE() << "sem categoria " << nome;
    return 0;
  }
  // Stands in for the bookings of contracts and sales, which write below the API.
  void executarSql(const std::string& sql) {
    // Opens the studio's database file directly while the backend runs, to write rows the API has
    // no way to create.
    estudix::banco::Conexao bd(bancoDoEstudio());
    bd.executarScript(sql);
  }
};

}  // namespace

TEST_F(FinanceiroTest, PagamentoParcialDeixaRestanteQueVoltaAoReabrir) {
  // The amount goes in as 1500.5 and must print back as exactly 1500.5; the table's valor_centavos
  // column, filled by the SQL further down, holds cents, here 150050.
  const Json conta = receber("Ensaio gestante", 1500.5, "2026-03-20");
  EXPECT_EQ(conta["status"], "pendente");
  EXPECT_EQ(conta["status_efetivo"], "pendente");
  EXPECT_EQ(conta["valor"].dump(), "1500.5");
  const Json despesa = criar({{"tipo", "pagar"}, {"descricao", "Aluguel"}, {"valor", 30}, {"vencimento", "2026-03-05"},
                              {"categoria_id", categoria("Aluguel")}, {"pago", true}, {"forma_pagamento", "pix"},
                              {"pago_em", "2026-03-05"}});
  // Paid while typed in, on the day the dialog was told.
  EXPECT_EQ(despesa["status"], "pago");
  EXPECT_EQ(despesa["pago_em"], "2026-03-05");
  EXPECT_EQ(despesa["categoria_nome"], "Aluguel");

  // "Recebi" with the amount untouched, then undone.
  auto r = pedir("POST", item(conta, "/pagar"), Json{{"forma_pagamento", "pix"}, {"pago_em", nullptr}, {"valor", 1500.5}});
  // A null payment date means the pinned today. Paying the full amount leaves no remainder, so the
  // month still holds just the two entries.
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["pago_em"], "2026-03-15");
  EXPECT_EQ(mes(2026, 3).size(), 2u);
  // Reopening clears both the payment date and the payment form, leaving a plain pending entry.
  r = pedir("POST", item(conta, "/reabrir"));
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_TRUE(r.corpo["pago_em"].is_null());
  EXPECT_TRUE(r.corpo["forma_pagamento"].is_null());

  // Paying less keeps the difference to receive; paying more is refused.
  EXPECT_EQ(pedir("POST", item(conta, "/pagar"), Json{{"forma_pagamento", "pix"}, {"valor", 1500.51}}).status, 422);
  // Paying 1000 of 1500.50 shrinks the entry to 1000 and adds a pending entry of 500.50. That new
  // entry has the same description, points back through restante_de and is listed last in the
  // month.
  r = pedir("POST", item(conta, "/pagar"),
            Json{{"forma_pagamento", "dinheiro"}, {"pago_em", "2026-03-10"}, {"valor", 1000}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["valor"].dump(), "1000.0");
  Json lista = mes(2026, 3);
  ASSERT_EQ(lista.size(), 3u);
  const Json restante = lista[2];
  EXPECT_EQ(restante["restante_de"], conta["id"]);
  EXPECT_EQ(restante["valor"].dump(), "500.5");
  EXPECT_EQ(restante["status"], "pendente");
  EXPECT_EQ(restante["descricao"], "Ensaio gestante");
  // From the month's rows: 1000 received, 30 paid out, 500.5 still to receive. The realised
  // balance is 1000 − 30 = 970 and the expected one is 970 + 500.5 = 1470.5.
  Json esperado = {{"a_receber", 500.5}, {"recebido", 1000.0}, {"atrasado", 0.0},         {"atrasado_qtd", 0},
                   {"a_pagar", 0.0},     {"pago", 30.0},       {"saldo_realizado", 970.0}, {"saldo_previsto", 1470.5}};
  EXPECT_EQ(resumo(2026, 3), esperado);

  // A paid remainder must be reopened first; an untouched one folds back into the entry.
  ASSERT_EQ(pedir("POST", item(restante, "/pagar"), Json{{"forma_pagamento", "pix"}}).status, 200);
  // The original cannot be reopened while its remainder is paid. Once the remainder is pending
  // again, reopening folds it back, restoring 1500.5 and removing the extra row.
  r = pedir("POST", item(conta, "/reabrir"));
  EXPECT_EQ(r.status, 409) << r.texto;
  EXPECT_EQ(r.corpo["codigo"], "restante_pago");
  ASSERT_EQ(pedir("POST", item(restante, "/reabrir")).status, 200);
  r = pedir("POST", item(conta, "/reabrir"));
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["valor"].dump(), "1500.5");
  EXPECT_EQ(mes(2026, 3).size(), 2u);

  // Cancel, then delete; an edit of the pending entry keeps its kind.
  r = pedir("PATCH", item(conta), Json{{"descricao", "Ensaio gestante — Mariana"}, {"valor", 1600}, {"observacoes", " "}});
  // An observacoes of only a space is stored as null.
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["descricao"], "Ensaio gestante — Mariana");
  EXPECT_TRUE(r.corpo["observacoes"].is_null());
  r = pedir("POST", item(conta, "/cancelar"));
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["status_efetivo"], "cancelado");
  // Delete answers 204 once and 404 afterwards, and a listing without a token gets 401.
  EXPECT_EQ(pedir("DELETE", item(conta)).status, 204);
  EXPECT_EQ(pedir("DELETE", item(conta)).status, 404);
  EXPECT_EQ(backend_->pedir("GET", "/financeiro/?ano=2026&mes=3").status, 401);
}

// The month shows what makes its cash: an instalment due in May and paid in March is listed in March (and in
// May), and the March figures are the sums of the March rows.
TEST_F(FinanceiroTest, MesListaOQueVenceEOQueFoiPagoNele) {
  const Json maio = receber("Parcela 3/3", 233.34, "2026-05-10");
  const Json marco = receber("Parcela 1/3", 233.33, "2026-03-10");
  ASSERT_EQ(pedir("POST", item(maio, "/pagar"), Json{{"forma_pagamento", "pix"}, {"pago_em", "2026-03-02"}}).status, 200);
  // Typed in late, paid long ago: the cash goes to the day the payment was made, not today.
  const Json antiga = criar({{"tipo", "pagar"}, {"descricao", "Luz"}, {"valor", 80}, {"vencimento", "2026-01-20"},
                             {"pago", true}, {"forma_pagamento", "transferencia"}, {"pago_em", "2026-02-18"}});
  EXPECT_EQ(antiga["pago_em"], "2026-02-18");
  const Json hoje = criar({{"tipo", "pagar"}, {"descricao", "Café"}, {"valor", 10}, {"vencimento", "2026-04-01"},
                           {"pago", true}, {"forma_pagamento", "pix"}});
  // Created as paid with no date given, it takes the pinned today as its payment day.
  EXPECT_EQ(hoje["pago_em"], "2026-03-15");

  auto ids = [](const Json& lista) {
    std::vector<std::int64_t> v;
    for (const auto& l : lista) v.push_back(l["id"].get<std::int64_t>());
    return v;
  };
  using V = std::vector<std::int64_t>;
  const auto id = [](const Json& l) { return l["id"].get<std::int64_t>(); };
  // March is ordered by due date: the one due this month, then the one due next month and paid
  // today, then the one due two months ahead and paid early.
  EXPECT_EQ(ids(mes(2026, 3)), (V{id(marco), id(hoje), id(maio)}));  // by due date
  EXPECT_EQ(ids(mes(2026, 5)), V{id(maio)});
  EXPECT_EQ(ids(mes(2026, 2)), V{id(antiga)});
  EXPECT_EQ(ids(mes(2026, 1)), V{id(antiga)});
  const Json r = resumo(2026, 3);
  // Received counts the later instalment through its payment this month, and to receive is this
  // month's pending instalment. Paid holds only the 10, since the older bill's 80 was paid in
  // another month.
  EXPECT_EQ(r["recebido"], 233.34);
  EXPECT_EQ(r["a_receber"], 233.33);
  EXPECT_EQ(r["pago"], 10.0);
}

TEST_F(FinanceiroTest, PagamentoComDataFuturaERecusado) {
  const Json conta = receber("Ensaio", 100, "2026-03-20");
  // The pinned today is the 15th, so a payment on the 16th lies in the future. It is refused both
  // when paying an entry and when creating one already paid.
  auto r = pedir("POST", item(conta, "/pagar"), Json{{"forma_pagamento", "pix"}, {"pago_em", "2026-03-16"}});
  EXPECT_EQ(r.status, 422);
  EXPECT_EQ(r.corpo["codigo"], "pagamento_no_futuro");
  EXPECT_EQ(r.corpo["detail"], "A data do pagamento não pode ser depois de hoje.");
  r = pedir("POST", "/financeiro/", Json{{"tipo", "pagar"}, {"descricao", "Luz"}, {"valor", 80}, {"vencimento", "2026-03-20"},
                                         {"pago", true}, {"forma_pagamento", "pix"}, {"pago_em", "2027-01-05"}});
  EXPECT_EQ(r.status, 422);
  EXPECT_EQ(r.corpo["codigo"], "pagamento_no_futuro");
  // Neither refusal stored anything: March holds only the one pending receivable.
  const Json lista = mes(2026, 3);  // nothing stored
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0]["status"], "pendente");
}

TEST_F(FinanceiroTest, ValoresInvalidosSaoRecusadosSemGravarNada) {
  const Json base = {{"tipo", "receber"}, {"descricao", "Ensaio"}, {"valor", 100}, {"vencimento", "2026-03-20"}};
  // Switching this category off lets a case below show that a new entry may not use an inactive
  // category.
  const auto inativa = categoria("Foto extra");
  ASSERT_EQ(pedir("PATCH", "/financeiro/categorias/" + std::to_string(inativa), Json{{"ativo", false}}).status, 200);
  struct Caso {
    const char* campo;
    Json valor;
    const char* codigo;
  };
  // Each case changes one field of a valid receivable. Zero, negative, null and too-large amounts
  // give valor_invalido; a third decimal place or a string amount is a malformed field, as are an
  // impossible day and a slashed day-first date. A payable category on a receivable gives
  // categoria_de_outro_tipo.
  for (const auto& [campo, valor, codigo] : std::initializer_list<Caso>{
           {"valor", 0, "valor_invalido"},
           {"valor", -5, "valor_invalido"},
           {"valor", 1.001, "campo_invalido"},
           {"valor", "100", "campo_invalido"},
           {"valor", nullptr, "valor_invalido"},
           {"valor", 2e9, "valor_invalido"},
           {"descricao", "   ", "campo_invalido"},
           {"vencimento", "2026-02-30", "campo_invalido"},
           {"vencimento", "15/03/2026", "campo_invalido"},
           {"tipo", "transferir", "tipo_invalido"},
           {"categoria_id", categoria("Aluguel"), "categoria_de_outro_tipo"},
           {"categoria_id", 999, "categoria_invalida"},
           {"categoria_id", inativa, "categoria_inativa"},
           {"categoria_id", "1", "campo_invalido"},
           {"cliente_id", 999, "cliente_invalido"},
           {"pago", "sim", "campo_invalido"},
       }) {
    Json corpo = base;
    corpo[campo] = valor;
    auto r = pedir("POST", "/financeiro/", corpo);
    EXPECT_EQ(r.status, 422) << campo << " = " << valor.dump() << ": " << r.texto;
    EXPECT_EQ(r.corpo.value("codigo", ""), codigo) << campo << " = " << valor.dump();
  }
  // Marking an entry paid without a payment form is refused with its own code.
  Json pagoSemForma = base;
  pagoSemForma["pago"] = true;
  EXPECT_EQ(pedir("POST", "/financeiro/", pagoSemForma).corpo.value("codigo", ""), "forma_pagamento_invalida");
  EXPECT_EQ(backend_->pedir("POST", "/financeiro/", token_, std::string("{nao e json")).status, 400);
  // After every refusal, the unparseable body's 400 included, March is still empty.
  EXPECT_EQ(mes(2026, 3), Json::array());

  // A month outside 1 to 12, non-numeric or fractional values and a missing year are refused by
  // both the listing and the summary.
  for (const char* consulta : {"ano=2026&mes=13", "ano=2026&mes=0", "ano=abc&mes=3", "mes=3", "ano=2026&mes=3.5"}) {
    EXPECT_EQ(pedir("GET", std::string("/financeiro/?") + consulta).status, 422) << consulta;
    EXPECT_EQ(pedir("GET", std::string("/financeiro/resumo?") + consulta).status, 422) << consulta;
  }
}

TEST_F(FinanceiroTest, AcoesQueATelaNaoOfereceSaoRecusadas) {
  const Json paga = criar({{"tipo", "pagar"}, {"descricao", "Lente"}, {"valor", 900}, {"vencimento", "2026-03-01"},
                           {"pago", true}, {"forma_pagamento", "cartao"}});
  const Json cancelada = receber("Desistência", 50, "2026-03-02");
  ASSERT_EQ(pedir("POST", item(cancelada, "/cancelar")).status, 200);
  // Two rows with fixed ids, written as a storefront sale and a contract booking would be. 900 is
  // paid and comes from the vitrine; 901 is pending instalment 1 of 2 of contract 7, due next
  // month.
  executarSql(
      "INSERT INTO lancamentos (id, tipo, descricao, valor_centavos, vencimento, status, pago_em, origem, pedido_plataforma,"
      " criado_em) VALUES (900, 'receber', 'Venda na vitrine · pedido #12', 4500, '2026-03-03', 'pago', '2026-03-03',"
      " 'vitrine', 'p-12', '2026-03-03T10:00:00');"
      "INSERT INTO lancamentos (id, tipo, descricao, valor_centavos, vencimento, status, contrato_id, parcela_numero,"
      " parcela_total, origem, criado_em) VALUES (901, 'receber', 'Parcela · Contrato #0001', 20000, '2026-04-10',"
      " 'pendente', 7, 1, 2, 'contrato', '2026-03-10T10:00:00');");
  const Json vitrine = {{"id", 900}};
  const Json parcela = {{"id", 901}};
  const Json pix = {{"forma_pagamento", "pix"}};
  struct Caso {
    const char* metodo;
    std::string caminho;
    Json corpo;
    int status;
    const char* codigo;
  };
  // Storefront entries refuse every change, and contract instalments refuse deletion and a type
  // change. Paid entries refuse edit, cancel and delete. Paying a paid or cancelled entry gives
  // lancamento_nao_pendente, and a cancelled one can be neither reopened nor cancelled again.
  for (const auto& [metodo, caminho, corpo, status, codigo] : std::initializer_list<Caso>{
           {"PATCH", item(vitrine), Json{{"descricao", "x"}}, 409, "lancamento_da_vitrine"},
           {"DELETE", item(vitrine), nullptr, 409, "lancamento_da_vitrine"},
           {"POST", item(vitrine, "/reabrir"), nullptr, 409, "lancamento_da_vitrine"},
           {"POST", item(vitrine, "/cancelar"), nullptr, 409, "lancamento_da_vitrine"},
           {"DELETE", item(parcela), nullptr, 409, "parcela_de_contrato"},
           {"POST", item(paga, "/cancelar"), nullptr, 409, "lancamento_pago"},
           {"DELETE", item(paga), nullptr, 409, "lancamento_pago"},
           {"PATCH", item(paga), Json{{"valor", 10}}, 409, "lancamento_pago"},
           {"POST", item(paga, "/pagar"), pix, 409, "lancamento_nao_pendente"},
           {"POST", item(cancelada, "/pagar"), pix, 409, "lancamento_nao_pendente"},
           {"POST", item(cancelada, "/reabrir"), nullptr, 409, "lancamento_nao_pago"},
           {"POST", item(cancelada, "/cancelar"), nullptr, 409, "lancamento_cancelado"},
           {"PATCH", item(parcela), Json{{"tipo", "pagar"}}, 422, "tipo_fixo"},
           {"PATCH", item(parcela), Json{{"categoria_id", categoria("Aluguel")}}, 422, "categoria_de_outro_tipo"},
           {"POST", item(parcela, "/pagar"), Json{{"forma_pagamento", "boleto"}}, 422, "forma_pagamento_invalida"},
           {"POST", item(parcela, "/pagar"), Json{{"forma_pagamento", "pix"}, {"valor", 0}}, 422, "valor_invalido"},
           {"POST", item(parcela, "/pagar"), Json{{"forma_pagamento", "pix"}, {"pago_em", "ontem"}}, 422, "campo_invalido"},
           {"POST", "/financeiro/99999/pagar", pix, 404, "lancamento_nao_encontrado"},
       }) {
    // Cases with a null body are sent without one.
    auto r = corpo.is_null() ? pedir(metodo, caminho) : pedir(metodo, caminho, corpo);
    EXPECT_EQ(r.status, status) << metodo << " " << caminho << " " << corpo.dump() << ": " << r.texto;
    EXPECT_EQ(r.corpo.value("codigo", ""), codigo) << metodo << " " << caminho << " " << corpo.dump();
  }

  // A contract instalment is cancelled, not deleted; a partial payment of it keeps contract and number.
  auto r = pedir("POST", item(parcela, "/pagar"), Json{{"forma_pagamento", "pix"}, {"valor", 150}});
  // Paying 150 of the 200 instalment leaves a remainder of 50 in April, listed after it, which
  // keeps contract 7 and number 1 of 2.
  ASSERT_EQ(r.status, 200) << r.texto;
  const Json abril = mes(2026, 4);
  ASSERT_EQ(abril.size(), 2u);
  EXPECT_EQ(abril[1]["contrato_id"], 7);
  EXPECT_EQ(abril[1]["parcela_numero"], 1);
  EXPECT_EQ(abril[1]["parcela_total"], 2);
  EXPECT_EQ(abril[1]["valor"].dump(), "50.0");
  EXPECT_EQ(pedir("POST", item(abril[1], "/cancelar")).status, 200);
  // A cancelled remainder stays cancelled when the payment is undone.
  r = pedir("POST", item(parcela, "/reabrir"));
  // With the remainder cancelled, reopening does not fold it back. The entry keeps 150, and the
  // remainder stays cancelled with its link cleared.
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["valor"].dump(), "150.0");
  EXPECT_EQ(mes(2026, 4)[1]["status"], "cancelado");
  EXPECT_TRUE(mes(2026, 4)[1]["restante_de"].is_null());
}

// Late means unpaid and past due: yesterday's 0.30 is late, today's 0.10 is not, and the cancelled
// 999 never counts.
TEST_F(FinanceiroTest, AtrasadoEOQueSeDeveDeQualquerMes) {
  receber("Parcela de janeiro", 100, "2026-01-10");
  receber("Ontem", 0.3, "2026-03-14");
  receber("Hoje", 0.1, "2026-03-15");
  const Json cancelado = receber("Cancelado", 999, "2026-02-01");
  ASSERT_EQ(pedir("POST", item(cancelado, "/cancelar")).status, 200);
  criar({{"tipo", "pagar"}, {"descricao", "Conta vencida"}, {"valor", 20}, {"vencimento", "2026-02-01"}});

  const Json marco = mes(2026, 3);
  ASSERT_EQ(marco.size(), 2u);
  EXPECT_EQ(marco[0]["status_efetivo"], "atrasado");
  EXPECT_EQ(marco[1]["status_efetivo"], "pendente");
  // The past-due payable shows as late in the list, yet the overdue figures below sum only
  // receivables.
  EXPECT_EQ(mes(2026, 2)[1]["status_efetivo"], "atrasado");  // a payable past due shows late too
  // The overdue figures are the same whichever month is asked, here March and the December before:
  // 100 + 0.30 = 100.30 over two entries.
  for (int m : {3, 12}) {
    const Json r = resumo(m == 3 ? 2026 : 2025, m);
    EXPECT_EQ(r["atrasado"].dump(), "100.3") << m;
    EXPECT_EQ(r["atrasado_qtd"], 2) << m;
  }
  // To receive covers only what falls due in March, 0.30 + 0.10; the January debt counts as
  // overdue, not here.
  EXPECT_EQ(resumo(2026, 3)["a_receber"].dump(), "0.4");
}

TEST_F(FinanceiroTest, RelatorioDozeMesesPelaDataDoPagamento) {
  auto pagar = [&](const Json& l, const std::string& data) {
    ASSERT_EQ(pedir("POST", item(l, "/pagar"), Json{{"forma_pagamento", "pix"}, {"pago_em", data}}).status, 200);
  };
  pagar(criar({{"tipo", "receber"}, {"descricao", "Sinal"}, {"valor", 0.1}, {"vencimento", "2026-03-01"},
               {"categoria_id", categoria("Sinal")}}),
        "2026-03-02");
  pagar(receber("Avulso", 0.2, "2026-03-01"), "2026-03-02");
  // Paid just before the twelve-month window, which ends with the pinned month and starts eleven
  // months earlier, so it is left out.
  pagar(receber("Antigo demais", 5000, "2025-03-01"), "2025-03-31");
  pagar(receber("Primeiro mês", 1000, "2025-04-01"), "2025-04-01");
  pagar(criar({{"tipo", "pagar"}, {"descricao", "Lente"}, {"valor", 300.5}, {"vencimento", "2026-01-10"},
               {"categoria_id", categoria("Equipamento")}}),
        "2026-01-10");
  // The storefront and contract rows carry categoria_ensaio. The cancelled one must count nowhere,
  // even though it has a payment date.
  executarSql(
      "INSERT INTO lancamentos (tipo, descricao, valor_centavos, vencimento, status, pago_em, origem, categoria_ensaio,"
      " criado_em) VALUES ('receber', 'Venda', 2500, '2026-02-02', 'pago', '2026-02-02', 'vitrine', 'evento', 'x'),"
      " ('receber', 'Sinal', 10000, '2026-02-03', 'pago', '2026-02-03', 'contrato', 'studio', 'x'),"
      " ('receber', 'Estornada', 7000, '2026-02-03', 'cancelado', '2026-02-03', 'vitrine', 'studio', 'x');");

  auto r = pedir("GET", "/financeiro/relatorio");
  ASSERT_EQ(r.status, 200) << r.texto;
  const Json& rel = r.corpo;
  ASSERT_EQ(rel["meses"].size(), 12u);
  EXPECT_EQ(rel["meses"][0], (Json{{"mes", "2025-04"}, {"receita", 1000.0}, {"despesa", 0.0}}));
  EXPECT_EQ(rel["meses"][11]["mes"], "2026-03");
  // 0.1 + 0.2 must print as 0.3, which holds when the stored cents are added, 10 + 20 = 30.
  EXPECT_EQ(rel["meses"][11]["receita"].dump(), "0.3");
  EXPECT_EQ(rel["meses"][9], (Json{{"mes", "2026-01"}, {"receita", 0.0}, {"despesa", 300.5}}));
  // 1000 + 0.3 + 25 + 100 = 1125.3; the 5000 paid outside the window and the cancelled 70 are
  // excluded.
  EXPECT_EQ(rel["total_receita"].dump(), "1125.3");
  EXPECT_EQ(rel["total_despesa"].dump(), "300.5");
  EXPECT_EQ(rel["receita_por_categoria_ensaio"],
            (Json::array({{{"nome", "Studio"}, {"valor", 100.0}}, {{"nome", "Evento"}, {"valor", 25.0}}})));
  // The contract's 100 has no category id, so despite its description it falls under Sem
  // categoria: 1125.3 − 0.1 = 1125.2.
  EXPECT_EQ(rel["receita_por_categoria"],
            (Json::array({{{"nome", "Sem categoria"}, {"valor", 1125.2}}, {{"nome", "Sinal"}, {"valor", 0.1}}})));
  EXPECT_EQ(rel["despesa_por_categoria"], (Json::array({{{"nome", "Equipamento"}, {"valor", 300.5}}})));
}

TEST_F(FinanceiroTest, CategoriasCriaRenomeiaInativaEEntradaGuardaAInativa) {
  auto r = pedir("GET", "/financeiro/categorias");
  ASSERT_EQ(r.status, 200);
  // Default categories exist from the start, with receivables listed before payables.
  ASSERT_FALSE(r.corpo.empty());
  EXPECT_EQ(r.corpo[0]["tipo"], "receber");
  EXPECT_EQ(r.corpo.back()["tipo"], "pagar");

  r = pedir("POST", "/financeiro/categorias", Json{{"tipo", "pagar"}, {"nome", " Ônibus "}});
  ASSERT_EQ(r.status, 201) << r.texto;
  const Json onibus = r.corpo;
  // The name is trimmed on creation, and a new category starts active.
  EXPECT_EQ(onibus, (Json{{"id", onibus["id"]}, {"tipo", "pagar"}, {"nome", "Ônibus"}, {"ativo", true}}));
  const std::string caminho = "/financeiro/categorias/" + std::to_string(onibus["id"].get<std::int64_t>());
  struct Caso {
    const char* metodo;
    std::string caminho;
    Json corpo;
    int status;
  };
  // A name differing only in case and accent from an existing one conflicts, as does renaming to
  // an existing name. An unknown type, an empty name, a type change and a non-boolean ativo are
  // invalid.
  for (const auto& [metodo, alvo, corpo, status] : std::initializer_list<Caso>{
           {"POST", "/financeiro/categorias", Json{{"tipo", "pagar"}, {"nome", "onibus"}}, 409},
           {"POST", "/financeiro/categorias", Json{{"tipo", "outro"}, {"nome", "X"}}, 422},
           {"POST", "/financeiro/categorias", Json{{"tipo", "pagar"}, {"nome", ""}}, 422},
           {"PATCH", caminho, Json{{"nome", "Aluguel"}}, 409},
           {"PATCH", caminho, Json{{"tipo", "receber"}}, 422},
           {"PATCH", caminho, Json{{"ativo", "nao"}}, 422},
           {"PATCH", "/financeiro/categorias/99999", Json{{"ativo", false}}, 404},
       })
    EXPECT_EQ(pedir(metodo, alvo, corpo).status, status) << metodo << " " << alvo << " " << corpo.dump();

  const Json despesa = criar({{"tipo", "pagar"}, {"descricao", "Uber"}, {"valor", 25}, {"vencimento", "2026-03-20"},
                              {"categoria_id", onibus["id"]}});
  ASSERT_EQ(pedir("PATCH", caminho, Json{{"nome", "Transporte público"}}).status, 200);
  ASSERT_EQ(pedir("PATCH", caminho, Json{{"ativo", false}}).status, 200);
  // Once inactive, the category drops out of the default list.
  for (const auto& c : pedir("GET", "/financeiro/categorias").corpo) EXPECT_NE(c["id"], onibus["id"]);

  // The entry keeps its category, now inactive, when saved unchanged; it still shows its new name.
  r = pedir("PATCH", item(despesa), Json{{"descricao", "Uber ida e volta"}, {"categoria_id", onibus["id"]}});
  // An entry may be saved again with its now inactive category, unlike a new entry. Its
  // categoria_nome shows the rename made after the entry was created.
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["categoria_nome"], "Transporte público");
}
