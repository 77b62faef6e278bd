// /orcamentos: totals in cents from the lines, the editor's whole-quote save, the state moves (send, accept
// once, refuse, reopen, duplicate, delete), numbers never reused, the summary, and the values refused.
#include <gtest/gtest.h>

#include "documentos_teste.hpp"

using namespace teste;

namespace {

// Adds nothing to EstudioComDocumentos; every test below relies on its request helper and its
// quote, client and appointment helpers.
class OrcamentosTest : public EstudioComDocumentos {};

}  // namespace

// Each subtotal and total is compared through dump() so that the stored double prints exactly as
// the cents do, not merely close to them.
TEST_F(OrcamentosTest, TotaisDasLinhasEmCentavosEListaSemOpcoes) {
  Json corpo = orcamentoDeLead();
  // 3 × 33,33 = 99,99; 1,5 h × 133,33 = 199,995 → 200,00 (the line's product rounded once).
  corpo["opcoes"][0]["itens"] = Json::array({item("adicional", "Cópias", 3, 33.33), item("adicional", "Hora", 1.5, 133.33)});
  const Json orcamento = criarOrcamento(corpo);
  // The first quote created in a test gets number 1, and later quotes count up from it.
  EXPECT_EQ(orcamento["numero"], 1);
  EXPECT_EQ(orcamento["status"], "rascunho");
  EXPECT_EQ(orcamento["cliente_nome"], "Bia Souza");
  EXPECT_EQ(orcamento["lead_telefone"], "11977776666");
  const Json& itens = orcamento["opcoes"][0]["itens"];
  EXPECT_EQ(itens[0]["subtotal"].dump(), "99.99");
  // 1.5 × 133.33 gives 199.995, which rounds once to 200.00, and dump() prints 200 as "200.0".
  EXPECT_EQ(itens[1]["subtotal"].dump(), "200.0");
  // The option total is the sum of the rounded subtotals: 99.99 + 200.00 = 299.99.
  EXPECT_EQ(orcamento["opcoes"][0]["total"].dump(), "299.99");
  // The typed -50 of a discount and the typed 50 subtract the same.
  EXPECT_EQ(orcamento["opcoes"][1]["itens"][2]["subtotal"], -100.0);
  EXPECT_EQ(orcamento["opcoes"][1]["total"], 1300.0);
  // With no option chosen, the quote's total follows the first option (299.99), not the second
  // (1300).
  EXPECT_EQ(orcamento["total"].dump(), "299.99");

  const Json lista = pedir("GET", "/orcamentos/").corpo;
  ASSERT_EQ(lista.size(), 1u);
  // The list leaves the options out but still carries the stored total and the effective status.
  EXPECT_FALSE(lista[0].contains("opcoes"));
  EXPECT_EQ(lista[0]["total"].dump(), "299.99");
  EXPECT_EQ(lista[0]["status_efetivo"], "rascunho");
}

TEST_F(OrcamentosTest, OpcaoSemNomeEChamadaPeloLugar) {
  Json corpo = orcamentoDeLead();
  // A name of only spaces counts as missing, just like the name erased from the second option.
  corpo["opcoes"][0]["nome"] = "  ";
  corpo["opcoes"][1].erase("nome");
  const Json orcamento = criarOrcamento(corpo);
  EXPECT_EQ(orcamento["opcoes"][0]["nome"], "Opção 1");
  EXPECT_EQ(orcamento["opcoes"][1]["nome"], "Opção 2");
}

TEST_F(OrcamentosTest, DoRascunhoAoAceiteUmaSoVez) {
  const Json lead = criarOrcamento(orcamentoDeLead());
  const std::string caminhoLead = caminho(lead);
  auto r = pedir("POST", caminhoLead + "/enviar");
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["status"], "enviado");
  EXPECT_EQ(r.corpo["enviado_em"].get<std::string>().substr(0, 10), "2026-03-10");  // the pinned clock runs on
  // The day is that of the fixture's clock; the test only checks the date part, because the time
  // keeps moving.
  EXPECT_EQ(r.corpo["valido_ate"], "2026-03-25");  // empty validity: 15 days after sending
  // Options keep their ids across state moves, so the chosen one can be named.
  EXPECT_EQ(r.corpo["opcoes"], lead["opcoes"]);

  const Json aceite{{"opcao_id", lead["opcoes"][1]["id"]}, {"criar_agendamento", true}, {"hora_inicio", "09:00"},
                    {"duracao_minutos", 60}};
  r = pedir("POST", caminhoLead + "/aceitar", aceite);
  EXPECT_EQ(r.status, 422) << "a lead must become a client first: " << r.texto;

  // Turning the lead into a client: the editor saves the quote with the new client.
  Json corpo = orcamentoDeLead();
  // The client is created with the lead's name, and the same body is then saved with that client's
  // id.
  corpo["cliente_id"] = criarCliente("Bia Souza");
  r = pedir("PATCH", caminhoLead, corpo);
  ASSERT_EQ(r.status, 200) << r.texto;
  // Saving with a client clears the lead fields, and that is what lets the next accept through.
  EXPECT_TRUE(r.corpo["lead_nome"].is_null());
  const Json salvo = r.corpo;

  // The option is named by the id returned from the save, not by the id from creation.
  r = pedir("POST", caminhoLead + "/aceitar", Json{{"opcao_id", salvo["opcoes"][1]["id"]}, {"criar_agendamento", true},
                                                   {"hora_inicio", "09:00"}, {"duracao_minutos", 60}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["status"], "aceito");
  EXPECT_EQ(r.corpo["opcao_escolhida_id"], salvo["opcoes"][1]["id"]);
  // Once an option is chosen, the quote's total becomes that option's 1300, the total it had in
  // the first test.
  EXPECT_EQ(r.corpo["total"], 1300.0);
  EXPECT_EQ(r.corpo["aceito_em"].get<std::string>().substr(0, 10), "2026-03-10");
  const Json aceito = r.corpo;

  // A second click, an edit and a deletion all leave the accepted quote as it was.
  for (const auto& [metodo, sufixo, corpoPedido] :
       std::vector<std::tuple<std::string, std::string, Json>>{{"POST", "/aceitar", aceite},
                                                               {"POST", "/recusar", Json{{"motivo", "preco"}}},
                                                               {"POST", "/enviar", Json::object()},
                                                               {"POST", "/reabrir", Json::object()},
                                                               {"PATCH", "", corpo},
                                                               {"DELETE", "", Json::object()}}) {
    // Once a quote is accepted, every move that would change it answers 409, including a repeat of
    // the same accept.
    EXPECT_EQ(pedir(metodo, caminhoLead + sufixo, corpoPedido).status, 409) << metodo << sufixo;
  }
  // A later read returns the same body the accept returned, down to its timestamps, so none of the
  // refused calls wrote anything.
  EXPECT_EQ(pedir("GET", caminhoLead).corpo, aceito);

  // One session, taking the chosen option's package data, and one pending appointment, linked both ways.
  const Json ensaios = pedir("GET", "/ensaios/").corpo;
  ASSERT_EQ(ensaios.size(), 1u) << ensaios;
  const Json& ensaio = ensaios[0];
  EXPECT_EQ(ensaio["id"], aceito["ensaio_id"]);
  EXPECT_EQ(ensaio["categoria"], "externo");
  EXPECT_EQ(ensaio["modo_venda"], "pacote");
  EXPECT_EQ(ensaio["fotos_incluidas"], 40);
  EXPECT_EQ(ensaio["preco_pacote"], 1300.0);
  EXPECT_EQ(ensaio["data_sessao"], "2026-04-18");
  EXPECT_EQ(ensaio["orcamento_id"], aceito["id"]);
  const Json agendamentos = agendamentosDoDia();
  ASSERT_EQ(agendamentos.size(), 1u) << agendamentos;
  EXPECT_EQ(agendamentos[0]["id"], ensaio["agendamento_id"]);
  EXPECT_EQ(agendamentos[0]["status"], "pendente");
  // The start time and the 60-minute duration from the accept body give 09:00 to 10:00 on the
  // session's date.
  EXPECT_EQ(agendamentos[0]["inicio"], "2026-04-18T09:00:00");
  EXPECT_EQ(agendamentos[0]["fim"], "2026-04-18T10:00:00");
  EXPECT_EQ(agendamentos[0]["ensaio_id"], ensaio["id"]);
  EXPECT_EQ(agendamentos[0]["orcamento_id"], aceito["id"]);

  // Duplicating starts a new draft with a new number and the same options.
  r = pedir("POST", caminhoLead + "/duplicar");
  ASSERT_EQ(r.status, 201) << r.texto;
  EXPECT_EQ(r.corpo["status"], "rascunho");
  // A duplicate takes the next number, 2, even when it is copied from an accepted quote.
  EXPECT_EQ(r.corpo["numero"], 2);
  EXPECT_TRUE(r.corpo["opcao_escolhida_id"].is_null());
  // With the choice cleared, the total goes back to the first option's 1000.
  EXPECT_EQ(r.corpo["total"], 1000.0);
  // The second option comes over with all three of its items, the discount line among them.
  EXPECT_EQ(r.corpo["opcoes"][1]["itens"].size(), 3u);
}

TEST_F(OrcamentosTest, RecusaReaberturaEExclusaoSemReusarNumero) {
  const Json primeiro = criarOrcamento(orcamentoDeLead());
  auto r = pedir("POST", caminho(primeiro) + "/recusar", Json{{"motivo", "outro_fotografo"}, {"detalhe", "Mais barato"}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["status"], "recusado");
  // The reason code is turned into its text, and the typed detail follows after a colon.
  EXPECT_EQ(r.corpo["motivo_recusa"], "Fechou com outro fotógrafo: Mais barato");
  // A refused quote cannot be edited until it is reopened.
  EXPECT_EQ(pedir("PATCH", caminho(primeiro), orcamentoDeLead()).status, 409);
  r = pedir("POST", caminho(primeiro) + "/reabrir");
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["status"], "rascunho");
  EXPECT_TRUE(r.corpo["motivo_recusa"].is_null());
  // Reopening a draft is a conflict, not a no-op.
  EXPECT_EQ(pedir("POST", caminho(primeiro) + "/reabrir").status, 409);

  const Json segundo = criarOrcamento(orcamentoDeLead());
  EXPECT_EQ(pedir("DELETE", caminho(segundo)).status, 204);
  EXPECT_EQ(pedir("GET", caminho(segundo)).status, 404);
  // The deleted quote held number 2, and the next quote still gets 3, so a number is never handed
  // out twice.
  EXPECT_EQ(criarOrcamento(orcamentoDeLead())["numero"], 3);
}

TEST_F(OrcamentosTest, ValoresRecusadosCom422ENadaMuda) {
  const Json guardado = criarOrcamento(orcamentoDeLead());
  struct Caso {
    std::string descricao;
    std::function<void(Json&)> alterar;
  };
  const std::vector<Caso> casos{
      {"linha negativa fora de desconto", [](Json& c) { c["opcoes"][0]["itens"][1]["valor_unitario"] = -10; }},
      {"quantidade negativa fora de desconto", [](Json& c) { c["opcoes"][0]["itens"][1]["quantidade"] = -1; }},
      {"três casas decimais", [](Json& c) { c["opcoes"][0]["itens"][0]["valor_unitario"] = 10.005; }},
      {"tipo de item desconhecido", [](Json& c) { c["opcoes"][0]["itens"][0]["tipo"] = "brinde"; }},
      {"sinal acima de 100%", [](Json& c) { c["sinal_percentual"] = 100.5; }},
      {"sinal negativo", [](Json& c) { c["sinal_percentual"] = -1; }},
      {"parcelas zero", [](Json& c) { c["parcelas_restante"] = 0; }},
      {"parcelas fracionárias", [](Json& c) { c["parcelas_restante"] = 1.5; }},
      {"parcelas em texto", [](Json& c) { c["parcelas_restante"] = "3"; }},
      {"sem opções", [](Json& c) { c["opcoes"] = Json::array(); }},
      {"sem nenhum item", [](Json& c) {
         for (auto& o : c["opcoes"]) o["itens"] = Json::array();
       }},
      {"título em branco", [](Json& c) { c["titulo"] = "  "; }},
      {"sem cliente nem lead", [](Json& c) { c["lead_nome"] = nullptr; }},
      {"cliente inexistente", [](Json& c) { c["cliente_id"] = 999; }},
      {"pacote inexistente", [](Json& c) { c["opcoes"][0]["pacote_id"] = 999; }},
      {"data impossível", [](Json& c) { c["data_prevista"] = "2026-02-30"; }},
      {"categoria desconhecida", [](Json& c) { c["categoria"] = "casamento"; }},
  };
  // Each case changes a fresh body, so only one thing is wrong at a time, and that body is tried
  // both as a create and as a save over the stored quote.
  for (const Caso& caso : casos) {
    Json corpo = orcamentoDeLead();
    caso.alterar(corpo);
    auto r = pedir("POST", "/orcamentos/", corpo);
    EXPECT_EQ(r.status, 422) << caso.descricao << ": " << r.texto;
    EXPECT_FALSE(r.corpo.value("detail", "").empty()) << caso.descricao;
    // The PATCH sends the same bad body over the quote created before the loop.
    EXPECT_EQ(pedir("PATCH", caminho(guardado), corpo).status, 422) << caso.descricao;
  }
  // After every PATCH was refused, the stored quote still reads exactly as it did when it was
  // created.
  EXPECT_EQ(pedir("GET", caminho(guardado)).corpo, guardado);
  // None of the refused POSTs left a quote behind.
  EXPECT_EQ(pedir("GET", "/orcamentos/").corpo.size(), 1u);
  // A body with only a title lacks the required fields, so it is a validation error (422).
  EXPECT_EQ(pedir("POST", "/orcamentos/", Json{{"titulo", "x"}}).status, 422);
  // A body that is not JSON at all is a 400, not a 422; it is sent through the raw backend call so
  // that it is not serialized first.
  EXPECT_EQ(backend_->pedir("POST", "/orcamentos/", token_, "{nao e json").status, 400);
}

TEST_F(OrcamentosTest, AceiteRecusadoPorHorarioOuOpcaoEPorMotivoDesconhecido) {
  Json corpo = orcamentoDeLead();
  corpo["cliente_id"] = criarCliente("Caio Lima");
  const Json orcamento = criarOrcamento(corpo);
  const std::vector<std::pair<std::string, Json>> aceitesRuins{
      {"termina depois da meia-noite", Json{{"criar_agendamento", true}, {"hora_inicio", "23:30"}, {"duracao_minutos", 60}}},
      {"hora inexistente", Json{{"criar_agendamento", true}, {"hora_inicio", "25:00"}, {"duracao_minutos", 60}}},
      {"duração zero", Json{{"criar_agendamento", true}, {"hora_inicio", "09:00"}, {"duracao_minutos", 0}}},
      {"opção de outro orçamento", Json{{"opcao_id", 999999}, {"criar_agendamento", false}}},
  };
  for (const auto& [descricao, aceite] : aceitesRuins)
    EXPECT_EQ(pedir("POST", caminho(orcamento) + "/aceitar", aceite).status, 422) << descricao;
  // "caro" is not one of the known reason codes, while "preco" and "outro_fotografo" are.
  EXPECT_EQ(pedir("POST", caminho(orcamento) + "/recusar", Json{{"motivo", "caro"}}).status, 422);
  EXPECT_EQ(pedir("GET", caminho(orcamento)).corpo["status"], "rascunho");
  // None of the refused accepts created a session.
  EXPECT_EQ(pedir("GET", "/ensaios/").corpo.size(), 0u);
  // The last minute of the day is the latest an appointment ends.
  EXPECT_EQ(pedir("POST", caminho(orcamento) + "/aceitar",
                  Json{{"criar_agendamento", true}, {"hora_inicio", "23:00"}, {"duracao_minutos", 60}}).status, 422);
  // With opcao_id null, the accept falls to the first option, and 22:59 plus 60 minutes ends at
  // 23:59, the last allowed end.
  auto r = pedir("POST", caminho(orcamento) + "/aceitar",
                 Json{{"opcao_id", nullptr}, {"criar_agendamento", true}, {"hora_inicio", "22:59"}, {"duracao_minutos", 60}});
  EXPECT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["opcao_escolhida_id"], orcamento["opcoes"][0]["id"]);
  EXPECT_EQ(agendamentosDoDia()[0]["fim"], "2026-04-18T23:59:00");
}

TEST_F(OrcamentosTest, ResumoEValidadeVencida) {
  const std::int64_t cliente = criarCliente("Caio Lima");
  Json vencendo = orcamentoDeLead();
  // Five days after the fixture's clock: still valid, but inside the next seven days.
  vencendo["valido_ate"] = "2026-03-15";
  Json vencido = orcamentoDeLead();
  // One day before the fixture's clock, so once this quote is sent it reads as expired.
  vencido["valido_ate"] = "2026-03-09";
  for (const Json& corpo : {vencendo, vencido})
    ASSERT_EQ(pedir("POST", caminho(criarOrcamento(corpo)) + "/enviar").status, 200);
  orcamentoAceito(cliente);
  const Json recusado = criarOrcamento(orcamentoDeLead());
  ASSERT_EQ(pedir("POST", caminho(recusado) + "/recusar", Json{{"motivo", "preco"}}).status, 200);
  criarOrcamento(orcamentoDeLead());

  const Json lista = pedir("GET", "/orcamentos/").corpo;
  std::vector<std::string> efetivos;
  for (const Json& o : lista) efetivos.push_back(o["status_efetivo"]);
  // The list comes newest first, the reverse of the order of creation; the sent quote past its
  // validity shows as "expirado".
  EXPECT_EQ(efetivos, (std::vector<std::string>{"rascunho", "recusado", "aceito", "expirado", "enviado"}));
  // One quote is open (the one still valid), worth the first option's 1000. The accepted one,
  // worth 1300, falls in the month. A rate of 50 matches one accepted out of the two decided (one
  // accepted, one refused).
  EXPECT_EQ(pedir("GET", "/orcamentos/resumo").corpo,
            (Json{{"em_aberto", 1}, {"valor_em_aberto", 1000.0}, {"aceitos_mes", 1}, {"valor_aceitos_mes", 1300.0},
                  {"taxa_aceite", 50}, {"expirando_7_dias", 1}}));
}
