// /contratos: a contract from an accepted quote (one live contract per quote) and a stand-alone one, the template filled in one pass,
// the state rules (text only while a draft, signed once, never cancelled or deleted once signed), the
// templates with one default, and the values refused.
#include <gtest/gtest.h>

#include "comum/banco.hpp"
#include "documentos_teste.hpp"

using namespace teste;

namespace {

// Builds on the document fixture, which supplies clients, accepted quotes and the studio database
// used below.
class ContratosTest : public EstudioComDocumentos {
 protected:
  // Creates a template with no category. The padrao flag decides whether it becomes the default.
  Json criarModelo(const std::string& corpo, bool padrao = false) {
    auto r = pedir("POST", "/contratos/modelos", Json{{"nome", "Teste"}, {"categoria", nullptr}, {"corpo", corpo}, {"padrao", padrao}});
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo;
  }
  // With modelo_id null, the contract is written from the default template, as the first test
  // shows from its opening words.
  Json contratoDeOrcamento(const Json& orcamento, const Json& modeloId = nullptr) {
    auto r = pedir("POST", "/contratos/de-orcamento/" + std::to_string(orcamento["id"].get<std::int64_t>()),
                   Json{{"modelo_id", modeloId}});
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo;
  }
  // A valid stand-alone contract body. 1000 with a 30% deposit leaves 700 over 3 instalments, that
  // is 233.34 + 233.33 + 233.33. The first instalment takes the leftover cent.
  static Json avulso(std::int64_t clienteId) {
    return Json{{"cliente_id", clienteId}, {"modelo_id", nullptr}, {"titulo", "Formatura"}, {"categoria", "evento"},
                {"data_evento", "2026-05-02"}, {"local", nullptr}, {"fotos_incluidas", 50}, {"valor_total", 1000},
                {"sinal_percentual", 30}, {"parcelas_restante", 3}, {"observacoes", nullptr}};
  }
};

}  // namespace

TEST_F(ContratosTest, ModeloPadraoCompletoDesdeOInicio) {
  // A new studio starts with exactly one template, and it is the default.
  const Json modelos = pedir("GET", "/contratos/modelos").corpo;
  ASSERT_EQ(modelos.size(), 1u);
  EXPECT_EQ(modelos[0]["padrao"], true);
  const Json variaveis = pedir("GET", "/contratos/variaveis").corpo;
  for (const Json& variavel : variaveis) {
    EXPECT_FALSE(variavel["descricao"].get<std::string>().empty());
  }
  // Each of these keys must be both listed by /contratos/variaveis and used in the default
  // template.
  for (const char* chave : {"cliente.nome", "cliente.documento", "cliente.endereco", "cliente.telefone", "cliente.email",
                            "estudio.nome", "estudio.cnpj", "estudio.endereco", "estudio.telefone", "trabalho.titulo",
                            "trabalho.categoria", "trabalho.data", "trabalho.local", "trabalho.fotos_incluidas",
                            "valor.total", "valor.sinal", "valor.parcelas", "data.hoje"}) {
    bool listada = false;
    for (const Json& v : variaveis) listada = listada || v["chave"] == chave;
    EXPECT_TRUE(listada) << chave;
    EXPECT_NE(modelos[0]["corpo"].get<std::string>().find(std::string("{{") + chave + "}}"), std::string::npos) << chave;
  }

  const Json contrato = contratoDeOrcamento(orcamentoAceito(criarCliente("Ana Prado")));
  const std::string texto = contrato["corpo"];
  EXPECT_EQ(texto.rfind("CONTRATO DE PRESTAÇÃO", 0), 0u);
  // Total 1300, a deposit of 30% = 390, and 910 left over 3 instalments. 910/3 = 303.333…, so the
  // first instalment takes the extra cent: 303.34 + 303.33 + 303.33 = 910.
  for (const char* trecho : {"Ana Prado, CPF/CNPJ 529.982.247-25", "R$ 1.300,00", "R$ 390,00 (30%)",
                             "1x de R$ 303,34 e 2x de R$ 303,33", "18/04/2026", "Parque Ibirapuera", "10 de março de 2026",
                             "Ensaio Externo", "40 fotos"})
    EXPECT_NE(texto.find(trecho), std::string::npos) << trecho << "\n" << texto;
  // Every placeholder in the default template must have been filled.
  EXPECT_EQ(texto.find("{{"), std::string::npos) << texto;
}

// The text is filled in a single pass, so braces inside a client's name are never expanded. Spaces
// inside braces are allowed. An unknown key or an unclosed placeholder stays as written, and an
// empty studio CNPJ prints as a blank line to fill by hand.
TEST_F(ContratosTest, PreencheEmUmaPassadaSemExpandirValores) {
  const Json modelo = criarModelo("Cliente: {{cliente.nome}} | {{ trabalho.titulo }} | {{desconhecida}} | "
                                  "{{estudio.cnpj}} | {{cliente.email}}{{cliente.nome");
  const Json orcamento = orcamentoAceito(criarCliente("Ana {{cliente.cpf}} <b>x</b>"));
  const Json contrato = contratoDeOrcamento(orcamento, modelo["id"]);
  // The client's name is inserted as it is, and the HTML in it is not escaped.
  EXPECT_EQ(contrato["corpo"],
            "Cliente: Ana {{cliente.cpf}} <b>x</b> | Ensaio de família | {{desconhecida}} | ____________________ | "
            "cliente@luz.test{{cliente.nome");
  EXPECT_EQ(contrato["cliente_nome"], "Ana {{cliente.cpf}} <b>x</b>");
  EXPECT_EQ(contrato["modelo_id"], modelo["id"]);
  // Amounts are returned in reais as numbers, with 390 as 30% of 1300.
  EXPECT_EQ(contrato["valor_total"], 1300.0);
  EXPECT_EQ(contrato["sinal_valor"], 390.0);
  EXPECT_EQ(contrato["orcamento_id"], orcamento["id"]);
  EXPECT_EQ(contrato["fotos_incluidas"], 40);
}

// Only a draft's text can be edited or re-rendered. Sending it freezes the text, and signing makes
// the contract immutable.
TEST_F(ContratosTest, TextoSoNoRascunhoEAssinaturaUmaVez) {
  const Json contrato = contratoDeOrcamento(orcamentoAceito(criarCliente("Ana Prado")));
  const std::string caminhoContrato = caminho(contrato, "contratos");
  auto r = pedir("PATCH", caminhoContrato, Json{{"corpo", "TEXTO\n\n  editado à mão"}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["corpo"], "TEXTO\n\n  editado à mão");
  // Re-rendering with modelo_id null writes the default template's text again and throws away the
  // manual edit.
  r = pedir("POST", caminhoContrato + "/renderizar", Json{{"modelo_id", nullptr}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["corpo"], contrato["corpo"]);

  r = pedir("POST", caminhoContrato + "/enviar");
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["status"], "enviado");
  // Once sent, the text can no longer be edited, re-rendered or sent again.
  EXPECT_EQ(pedir("PATCH", caminhoContrato, Json{{"corpo", "outro"}}).status, 409);
  EXPECT_EQ(pedir("POST", caminhoContrato + "/renderizar").status, 409);
  EXPECT_EQ(pedir("POST", caminhoContrato + "/enviar").status, 409);

  // The signer's name is trimmed, and a supplied signing time is stored exactly as given.
  const Json assinatura{{"assinado_por", " Ana Prado "}, {"meio", "whatsapp"}, {"assinado_em", "2026-03-11T12:00:00"}};
  r = pedir("POST", caminhoContrato + "/assinar", assinatura);
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["status"], "assinado");
  EXPECT_EQ(r.corpo["assinado_por"], "Ana Prado");
  EXPECT_EQ(r.corpo["assinado_em"], "2026-03-11T12:00:00");
  const Json assinado = r.corpo;
  // After signing, every change is refused: signing again, cancelling, deleting, editing and
  // re-rendering.
  for (const auto& [metodo, sufixo] : std::vector<std::pair<std::string, std::string>>{
           {"POST", "/assinar"}, {"POST", "/cancelar"}, {"DELETE", ""}, {"PATCH", ""}, {"POST", "/renderizar"}})
    EXPECT_EQ(pedir(metodo, caminhoContrato + sufixo, assinatura).status, 409) << metodo << sufixo;
  EXPECT_EQ(pedir("GET", caminhoContrato).corpo, assinado);

  // Signed once: the appointment confirmed, one deposit and one set of instalments adding up to the total,
  // in the cents the contract's text prints ("1x de R$ 303,34 e 2x de R$ 303,33").
  EXPECT_EQ(agendamentosDoDia()[0]["status"], "confirmado");
  estudix::banco::Conexao bd(bancoDoEstudio());
  auto lancamentos = bd.preparar("SELECT valor_centavos, vencimento FROM lancamentos WHERE contrato_id = ? ORDER BY id");
  lancamentos.com(contrato["id"].get<std::int64_t>());
  std::vector<std::pair<std::int64_t, std::string>> vistos;
  while (lancamentos.proximaLinha()) vistos.emplace_back(lancamentos.inteiro(0), lancamentos.texto(1));
  // The deposit falls due on the signing date. The instalments follow monthly on the same day of
  // the month, in cents, adding up to 130000.
  EXPECT_EQ(vistos, (std::vector<std::pair<std::int64_t, std::string>>{
                        {39000, "2026-03-11"}, {30334, "2026-04-11"}, {30333, "2026-05-11"}, {30333, "2026-06-11"}}));

  // The monthly summary counts the signed contract with its total.
  EXPECT_EQ(pedir("GET", "/contratos/resumo").corpo,
            (Json{{"rascunhos", 0}, {"aguardando_assinatura", 0}, {"assinados_mes", 1}, {"valor_assinados_mes", 1300.0},
                  {"eventos_sem_contrato", 0}}));
  const Json lista = pedir("GET", "/contratos/").corpo;
  ASSERT_EQ(lista.size(), 1u);
  // The list leaves out each contract's full text.
  EXPECT_FALSE(lista[0].contains("corpo"));
}

// Contract numbers keep increasing and are not reused after a deletion. Each quote can have only
// one contract that is not cancelled.
TEST_F(ContratosTest, AvulsoCanceladoExcluidoENumerosNaoReusados) {
  const std::int64_t cliente = criarCliente("Ana Prado");
  auto r = pedir("POST", "/contratos/", avulso(cliente));
  ASSERT_EQ(r.status, 201) << r.texto;
  EXPECT_EQ(r.corpo["numero"], 1);
  EXPECT_EQ(r.corpo["status"], "rascunho");
  EXPECT_NE(r.corpo["corpo"].get<std::string>().find("1x de R$ 233,34 e 2x de R$ 233,33"), std::string::npos);
  const Json primeiro = r.corpo;
  // A draft may be signed directly; a cleared date records the moment it was registered.
  r = pedir("POST", caminho(primeiro, "contratos") + "/cancelar");
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(pedir("POST", caminho(primeiro, "contratos") + "/cancelar").status, 409);
  EXPECT_EQ(pedir("POST", caminho(primeiro, "contratos") + "/assinar", Json{{"assinado_por", "Ana"}, {"meio", "papel"}}).status, 409);
  EXPECT_EQ(pedir("DELETE", caminho(primeiro, "contratos")).status, 204);
  // The deleted contract was number 1, and the next one still gets 2.
  r = pedir("POST", "/contratos/", avulso(cliente));
  EXPECT_EQ(r.corpo["numero"], 2);
  r = pedir("POST", caminho(r.corpo, "contratos") + "/assinar", Json{{"assinado_por", "Ana"}, {"meio", "papel"}, {"assinado_em", nullptr}});
  ASSERT_EQ(r.status, 200) << r.texto;
  // With assinado_em null, the signing time is the moment of registration. That is the same day
  // the default template printed as today in the first test.
  EXPECT_EQ(r.corpo["assinado_em"].get<std::string>().substr(0, 10), "2026-03-10");

  // An accepted quote makes one live contract; cancelling it allows a new one.
  const Json aceito = orcamentoAceito(cliente);
  const Json doOrcamento = contratoDeOrcamento(aceito);
  const std::string deOrcamento = "/contratos/de-orcamento/" + std::to_string(aceito["id"].get<std::int64_t>());
  // A second contract from the same quote is refused while the first is live, and the message
  // gives the first one's number.
  r = pedir("POST", deOrcamento);
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.corpo["detail"], "Este orçamento já tem o contrato nº " + doOrcamento["numero"].dump() +
                                   ". Cancele-o antes de gerar outro.");
  ASSERT_EQ(pedir("POST", caminho(doOrcamento, "contratos") + "/cancelar").status, 200);
  EXPECT_EQ(pedir("POST", deOrcamento).status, 201);

  // Only an accepted quote makes a contract.
  const Json rascunho = criarOrcamento(orcamentoDeLead());
  // A quote that is still a draft is refused with 409. An unknown quote id is 404.
  EXPECT_EQ(pedir("POST", "/contratos/de-orcamento/" + std::to_string(rascunho["id"].get<std::int64_t>())).status, 409);
  EXPECT_EQ(pedir("POST", "/contratos/de-orcamento/999999").status, 404);
}

TEST_F(ContratosTest, ValoresRecusadosCom422) {
  const std::int64_t cliente = criarCliente("Ana Prado");
  const std::vector<std::pair<std::string, Json>> casos{
      {"valor zero", {{"valor_total", 0}}},
      {"valor negativo", {{"valor_total", -5}}},
      {"valor com três casas", {{"valor_total", 10.001}}},
      {"sinal acima de 100%", {{"sinal_percentual", 120}}},
      {"parcelas zero", {{"parcelas_restante", 0}}},
      {"parcelas fracionárias", {{"parcelas_restante", 2.5}}},
      {"sem cliente", {{"cliente_id", nullptr}}},
      {"cliente inexistente", {{"cliente_id", 999}}},
      {"título em branco", {{"titulo", " "}}},
      {"modelo inexistente", {{"modelo_id", 999}}},
      {"data impossível", {{"data_evento", "2026-13-01"}}},
  };
  // update replaces the top-level keys, so each case changes a single field of a valid body.
  for (const auto& [descricao, troca] : casos) {
    Json corpo = avulso(cliente);
    corpo.update(troca);
    auto r = pedir("POST", "/contratos/", corpo);
    EXPECT_EQ(r.status, 422) << descricao << ": " << r.texto;
  }
  // None of the refused bodies created a contract.
  EXPECT_EQ(pedir("GET", "/contratos/").corpo.size(), 0u);

  const Json contrato = pedir("POST", "/contratos/", avulso(cliente)).corpo;
  const std::string caminhoContrato = caminho(contrato, "contratos");
  const std::vector<std::pair<std::string, Json>> assinaturas{
      {"sem quem assinou", Json{{"assinado_por", "  "}, {"meio", "papel"}}},
      {"meio desconhecido", Json{{"assinado_por", "Ana"}, {"meio", "telepatia"}}},
      {"data inválida", Json{{"assinado_por", "Ana"}, {"meio", "papel"}, {"assinado_em", "ontem"}}},
  };
  // A signature needs a non-blank signer, a known medium, and a date that can be read if one is
  // given.
  for (const auto& [descricao, corpo] : assinaturas)
    EXPECT_EQ(pedir("POST", caminhoContrato + "/assinar", corpo).status, 422) << descricao;
  // A blank text is refused on edit, and the contract stays exactly as it was.
  EXPECT_EQ(pedir("PATCH", caminhoContrato, Json{{"corpo", "   "}}).status, 422);
  EXPECT_EQ(pedir("GET", caminhoContrato).corpo, contrato);
}

// There is always exactly one default template. Marking a template as default takes the flag from
// the others, and unmarking the only default is refused.
TEST_F(ContratosTest, ModelosComUmSoPadrao) {
  const Json inicial = pedir("GET", "/contratos/modelos").corpo[0];
  // The text is kept exactly as typed, leading blank lines included.
  const Json novo = criarModelo("\n\n  Corpo {{cliente.nome}}\n", true);
  EXPECT_EQ(novo["corpo"], "\n\n  Corpo {{cliente.nome}}\n");
  Json lista = pedir("GET", "/contratos/modelos").corpo;
  // Templates are listed in creation order, and the new default has taken the flag from the seeded
  // one.
  EXPECT_EQ(lista[0]["padrao"], false);
  EXPECT_EQ(lista[1]["padrao"], true);

  auto r = pedir("PATCH", caminho(inicial, "contratos/modelos"), Json{{"padrao", true}});
  ASSERT_EQ(r.status, 200) << r.texto;
  lista = pedir("GET", "/contratos/modelos").corpo;
  EXPECT_EQ(lista[0]["padrao"], true);
  EXPECT_EQ(lista[1]["padrao"], false);
  // Unmarking the default would leave none: refused with the reason, nothing changed.
  r = pedir("PATCH", caminho(inicial, "contratos/modelos"), Json{{"padrao", false}, {"nome", "Outro nome"}});
  EXPECT_EQ(r.status, 409) << r.texto;
  EXPECT_EQ(r.corpo["codigo"], "modelo_padrao");
  // The refused PATCH changed nothing, including the name sent with it.
  EXPECT_EQ(pedir("GET", "/contratos/modelos").corpo, lista);

  // A blank body, a blank name or an unknown category is refused.
  for (const Json& ruim : {Json{{"nome", "X"}, {"corpo", "  \n "}}, Json{{"nome", " "}, {"corpo", "x"}},
                           Json{{"nome", "X"}, {"corpo", "x"}, {"categoria", "casamento"}}})
    EXPECT_EQ(pedir("POST", "/contratos/modelos", ruim).status, 422) << ruim;

  // Deleting the default hands the flag on; the last template stays.
  EXPECT_EQ(pedir("DELETE", caminho(inicial, "contratos/modelos")).status, 204);
  lista = pedir("GET", "/contratos/modelos").corpo;
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0]["padrao"], true);
  // The last template left cannot be deleted.
  EXPECT_EQ(pedir("DELETE", caminho(novo, "contratos/modelos")).status, 409);
  EXPECT_EQ(pedir("DELETE", "/contratos/modelos/999").status, 404);
}

// A contract's text and a template's are read the same way: kept as typed up to the limit, a blank or missing one
// refused with each screen's own code, one past the limit refused as an invalid field.
TEST_F(ContratosTest, TextoDeContratoEDeModeloComAsMesmasRegras) {
  const Json contrato = pedir("POST", "/contratos/", avulso(criarCliente("Ana Prado"))).corpo;
  const std::string caminhoContrato = caminho(contrato, "contratos");
  // "\n  " plus 199997 characters makes 200000, the largest accepted length. Adding one more
  // character makes 200001, which is refused.
  const std::string noLimite = "\n  " + std::string(199997, 'x');
  const struct {
    const char* descricao;
    Json texto;
    const char* codigoContrato;  // none: accepted
    const char* codigoModelo;
  } casos[]{
      {"ausente", nullptr, "corpo_obrigatorio", "modelo_incompleto"},
      {"em branco", " \n\t ", "corpo_obrigatorio", "modelo_incompleto"},
      {"não é texto", 42, "corpo_obrigatorio", "modelo_incompleto"},
      {"longo demais", noLimite + "x", "campo_invalido", "campo_invalido"},
      {"no limite", noLimite, nullptr, nullptr},
  };
  for (const auto& caso : casos) {
    // When texto is null, both bodies leave out corpo entirely. The contract PATCH is then an
    // empty object, and it is still refused as missing text.
    Json edicao = Json::object(), modelo{{"nome", "Modelo"}};
    if (!caso.texto.is_null()) edicao["corpo"] = modelo["corpo"] = caso.texto;
    const auto editado = pedir("PATCH", caminhoContrato, edicao);
    const auto criado = pedir("POST", "/contratos/modelos", modelo);
    // A null contract code marks the one case that both screens accept. Its text must come back
    // exactly as sent, leading newline and spaces included.
    if (!caso.codigoContrato) {
      ASSERT_EQ(editado.status, 200) << caso.descricao << ": " << editado.texto;
      EXPECT_EQ(editado.corpo["corpo"], noLimite);
      ASSERT_EQ(criado.status, 201) << caso.descricao << ": " << criado.texto;
      EXPECT_EQ(criado.corpo["corpo"], noLimite);
      continue;
    }
    EXPECT_EQ(editado.status, 422) << caso.descricao;
    EXPECT_EQ(editado.corpo["codigo"], caso.codigoContrato) << caso.descricao;
    EXPECT_EQ(criado.status, 422) << caso.descricao;
    EXPECT_EQ(criado.corpo["codigo"], caso.codigoModelo) << caso.descricao;
  }
}
