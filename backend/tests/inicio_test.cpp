// /inicio/resumo: every figure another screen also shows equals that screen's own summary on the same data;
// the figures only the start page shows (next seven days, sessions in progress, photos without a mark).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "comum/banco.hpp"
#include "documentos_teste.hpp"
#include "pedido_plataforma_teste.hpp"

using namespace teste;

namespace {

// The clock is pinned to Tuesday 2026-03-10 09:00 (São Paulo).
class InicioTest : public EstudioComDocumentos {
 protected:
  // On a non-200 status the failure is recorded but the body is still returned, so later checks
  // can report on what came back.
  Json resumo() {
    auto r = pedir("GET", "/inicio/resumo");
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo;
  }
  Json obter(const std::string& caminho) {
    auto r = pedir("GET", caminho);
    EXPECT_EQ(r.status, 200) << caminho << ": " << r.texto;
    return r.corpo;
  }
  // Creates an appointment with no client, address, place or notes. The ASSERT only returns from
  // this helper, so the test carries on after a failed create.
  void compromisso(const std::string& tipo, const std::string& titulo, const std::string& inicio,
                   const std::string& fim, const std::string& status) {
    auto r = pedir("POST", "/agendamentos/",
                   Json{{"tipo", tipo}, {"titulo", titulo}, {"inicio", inicio}, {"fim", fim}, {"cliente_id", nullptr},
                        {"endereco_id", nullptr}, {"local_texto", nullptr}, {"status", status}, {"observacoes", nullptr}});
    ASSERT_EQ(r.status, 201) << r.texto;
  }
  void lancamento(const std::string& tipo, double valor, const std::string& vencimento, bool pago) {
    Json corpo{{"tipo", tipo}, {"descricao", "L"}, {"valor", valor}, {"vencimento", vencimento}};
    // Only paid entries carry pago and a payment form; unpaid ones are left open.
    if (pago) corpo.update({{"pago", true}, {"forma_pagamento", "pix"}});
    auto r = pedir("POST", "/financeiro/", corpo);
    ASSERT_EQ(r.status, 201) << r.texto;
  }
  // A session stamped `atualizado_em`, with `marcadas` marked and `sem_marca` unmarked photos.
  void ensaio(const std::string& titulo, const std::string& status, const std::string& atualizadoEm, int marcadas,
              int semMarca, const std::string& modoVenda = "pacote") {
    // Writes straight into the studio's database, bypassing the API, so status and timestamps can
    // be set freely; criado_em equals atualizado_em.
    estudix::banco::Conexao bd(bancoDoEstudio());
    bd.preparar("INSERT INTO ensaios (titulo, categoria, status, modo_venda, criado_em, atualizado_em)"
                " VALUES (?, 'studio', ?, ?, ?, ?)")
        .com(titulo, status, modoVenda, atualizadoEm, atualizadoEm)
        .executar();
    const auto id = bd.ultimoIdInserido();
    for (int i = 0; i < marcadas + semMarca; ++i) {
      const std::string nome = titulo + std::to_string(i) + ".jpg";
      // The first `marcadas` photos get a marked thumbnail and status com_marca, and the rest get
      // a null one and status importada. For example, 2 marked and 1 unmarked makes photos 0 and 1
      // marked and photo 2 not.
      const bool marcada = i < marcadas;
      bd.preparar("INSERT INTO fotos (ensaio_id, arquivo_original, miniatura, miniatura_marcada, status, criado_em)"
                  " VALUES (?, ?, ?, ?, ?, '2026-03-01T10:00:00')")
          .com(id, nome, "/p/" + nome, marcada ? std::optional<std::string>("/m/" + nome) : std::nullopt,
               marcada ? "com_marca" : "importada")
          .executar();
    }
  }
};

// Collects one string field from each item in list order, so order checks compare the whole
// sequence. A field that is not a string makes get throw.
std::vector<std::string> campo(const Json& lista, const std::string& nome) {
  std::vector<std::string> valores;
  for (const auto& item : lista) valores.push_back(item[nome].get<std::string>());
  return valores;
}

TEST_F(InicioTest, CadaNumeroIgualAoDaTelaDoModulo) {
  // Today holds this pending session and the confirmed early meeting, which gives hoje 2. The
  // cancelled one does not count, and since the clock is at 09:00 the next one today is this 14:00
  // session.
  compromisso("sessao", "Mais tarde", "2026-03-10T14:00:00", "2026-03-10T15:00:00", "pendente");
  compromisso("reuniao", "Cedo", "2026-03-10T07:00:00", "2026-03-10T08:00:00", "confirmado");
  // Yesterday's confirmed session is the single one sem_fechar counts.
  compromisso("sessao", "Ontem sem fechar", "2026-03-09T10:00:00", "2026-03-09T11:00:00", "confirmado");
  compromisso("sessao", "Cancelada hoje", "2026-03-10T16:00:00", "2026-03-10T17:00:00", "cancelado");
  // Pending, but not sessions: the agenda counts them, the start page's "sessions" figure does not.
  compromisso("reuniao", "Conversa", "2026-03-12T10:00:00", "2026-03-12T11:00:00", "pendente");
  compromisso("entrega", "Álbum", "2026-03-13T10:00:00", "2026-03-13T11:00:00", "pendente");
  // Overdue adds to 100 + 40.5 = 140.5 over 2 entries. The one due later is not overdue; the paid
  // 80 is the month's receipts and revenue, and the paid 30 its expense.
  lancamento("receber", 100, "2026-02-20", false);  // overdue from last month
  lancamento("receber", 40.5, "2026-03-09", false); // overdue this month
  lancamento("receber", 250, "2026-03-20", false);
  lancamento("receber", 80, "2026-03-05", true);
  lancamento("pagar", 30, "2026-03-02", true);
  Json corpo = orcamentoDeLead();
  // Valid until a few days after the pinned clock, so the sent budget falls in the seven-day
  // expiring window.
  corpo["valido_ate"] = "2026-03-14";
  ASSERT_EQ(pedir("POST", caminho(criarOrcamento(corpo)) + "/enviar").status, 200);
  // An accepted budget for a new client is turned into a contract, which is then sent, so exactly
  // one contract awaits signature.
  const Json contrato = pedir("POST", "/contratos/de-orcamento/" + std::to_string(orcamentoAceito(criarCliente("Ana Prado"))["id"].get<std::int64_t>()),
                              Json{{"modelo_id", nullptr}}).corpo;
  ASSERT_EQ(pedir("POST", caminho(contrato, "contratos") + "/enviar").status, 200);
  // The only session in the data, so aguardando_entrega is expected to be 1 on account of it.
  ensaio("Escolhido", "selecao_feita", "2026-03-08T10:00:00", 2, 0);

  const Json r = resumo();
  // agora is set to the same instant as the pinned clock, so both sides share the same idea of
  // today.
  const Json agenda = obter("/agendamentos/resumo?agora=2026-03-10T09:00:00");
  const Json financeiro = obter("/financeiro/resumo?ano=2026&mes=3");
  const Json orcamentos = obter("/orcamentos/resumo");
  const Json contratos = obter("/contratos/resumo");
  const Json ensaios = obter("/ensaios/resumo");
  const Json& p = r["pendencias"];

  // Each pair is a start-page figure and the module's own. The +2 stands for the two pending
  // appointments that are not sessions, which the agenda counts and the start page does not.
  const std::vector<std::pair<Json, Json>> iguais{
      {r["hoje"], agenda["hoje"]},
      {r["proximo_hoje"], agenda["proximo_hoje"]},
      {p["sessoes_sem_fechar"], agenda["sem_fechar"]},
      {p["sessoes_aguardando_confirmacao"].get<int>() + 2, agenda["aguardando_confirmacao"]},
      {r["a_receber_mes"], financeiro["a_receber"]},
      {r["recebido_mes"], financeiro["recebido"]},
      {r["atrasado"], financeiro["atrasado"]},
      {r["atrasado_qtd"], financeiro["atrasado_qtd"]},
      {p["valor_atrasado"], financeiro["atrasado"]},
      {p["parcelas_atrasadas"], financeiro["atrasado_qtd"]},
      {p["orcamentos_expirando"], orcamentos["expirando_7_dias"]},
      {p["contratos_aguardando_assinatura"], contratos["aguardando_assinatura"]},
      {r["aguardando_entrega"], ensaios["aguardando_entrega"]},
      {p["ensaios_aguardando_entrega"], ensaios["aguardando_entrega"]},
      {r["meses"], obter("/financeiro/relatorio")["meses"]},
  };
  for (std::size_t i = 0; i < iguais.size(); ++i) EXPECT_EQ(iguais[i].first, iguais[i].second) << "par " << i;

  // And the figures themselves, so that an empty module cannot make both sides agree on nothing.
  EXPECT_EQ(r["hoje"], 2);
  EXPECT_EQ(r["proximo_hoje"], "2026-03-10T14:00:00");
  EXPECT_EQ(p["sessoes_sem_fechar"], 1);
  // Only a lower bound: the pending session later today must be among the sessions awaiting
  // confirmation.
  EXPECT_GE(p["sessoes_aguardando_confirmacao"].get<int>(), 1);
  EXPECT_EQ(r["atrasado"], 140.5);
  EXPECT_EQ(r["atrasado_qtd"], 2);
  EXPECT_EQ(r["recebido_mes"], 80.0);
  EXPECT_EQ(p["orcamentos_expirando"], 1);
  EXPECT_EQ(p["contratos_aguardando_assinatura"], 1);
  EXPECT_EQ(r["aguardando_entrega"], 1);
  // Twelve months, ending with the pinned current month as the last entry, carrying the paid 80
  // and 30.
  EXPECT_EQ(r["meses"].size(), 12u);
  EXPECT_EQ(r["meses"][11]["mes"], "2026-03");
  EXPECT_EQ(r["meses"][11]["receita"], 80.0);
  EXPECT_EQ(r["meses"][11]["despesa"], 30.0);
  // With no orders synced, sales are all zero and the recent list is empty.
  EXPECT_EQ(r["vendas"], (Json{{"qtd_pedidos", 0}, {"fotos", 0}, {"liquido", 0}, {"recentes", Json::array()}}));
}

TEST_F(InicioTest, VendasDoMesIguaisAsDaTelaDeVendasComOsUltimosPagos) {
  resumo();  // opens the studio's database
  ensaio("Casamento", "publicado", "2026-03-01T10:00:00", 1, 0);
  estudix::banco::Conexao bd(bancoDoEstudio());
  auto foto = bd.preparar("SELECT id FROM fotos");
  ASSERT_TRUE(foto.proximaLinha());
  // The session went out as the feed's gallery 3: an order's photo is found through its gallery.
  bd.preparar("INSERT INTO publicacoes (ensaio_id, galeria_id) SELECT ensaio_id, 3 FROM fotos").proximaLinha();
  std::vector<Json> feed;
  for (int dia = 1; dia <= 6; ++dia)  // six paid in March, the last one of the session still on this computer
    feed.push_back(pedidoDaPlataforma(dia, dia, "pago", 8000 + dia, "2026-03-0" + std::to_string(dia) + "T15:00:00Z",
                                      dia == 6 ? static_cast<int>(foto.inteiro(0)) : 0));
  feed.push_back(pedidoDaPlataforma(7, 7, "pago", 8500, "2026-02-27T15:00:00Z"));      // another month
  feed.push_back(pedidoDaPlataforma(8, 8, "estornado", 8500, "2026-03-09T15:00:00Z"));  // refunded: not a sale
  feed.push_back(pedidoDaPlataforma(9, 9, "pago", 0, "2026-03-08T15:00:00Z"));          // the package's choice
  plataforma_.pedidos(feed);
  ASSERT_EQ(pedir("POST", "/pedidos/sincronizar").status, 200);

  const auto vendas = resumo()["vendas"];
  const auto doMes = obter("/pedidos/resumo?ano=2026&mes=3");
  for (const char* campo : {"qtd_pedidos", "fotos", "liquido"}) EXPECT_EQ(vendas[campo], doMes[campo]) << campo;
  // Eight orders: the six paid in March plus the zero-value package choice. The other month's
  // order and the refunded one are left out.
  EXPECT_EQ(vendas["qtd_pedidos"], 8);
  EXPECT_EQ(vendas["fotos"], 6);
  // Net total 8001 + … + 8006 = 48021, plus the zero order.
  EXPECT_EQ(vendas["liquido"], 6 * 8000 + 21);

  const auto& recentes = vendas["recentes"];
  // Latest payment first, five entries. Order 9 was paid after order 6, so it leads, followed by 6
  // down to 3.
  EXPECT_EQ(campo(recentes, "numero"), (std::vector<std::string>{"9", "6", "5", "4", "3"}));
  EXPECT_EQ(recentes[1], (Json{{"id", recentes[1]["id"]}, {"numero", "6"}, {"comprador_nome", "Bia Souza"},
                               {"ensaio_titulo", "Casamento"}, {"pago_em", "2026-03-06T12:00:00"}, {"repasse", 8006}}));
  EXPECT_TRUE(recentes[2]["ensaio_titulo"].is_null());  // the session is not on this computer
}

TEST_F(InicioTest, ProximosSeteDiasEnsaiosEmAndamentoESemMarca) {
  struct Caso {
    const char* titulo;
    const char* inicio;
    const char* status;
  };
  // Each appointment ends at 23:00 on its own day. The list is expected in start order, leaving
  // out yesterday's, the cancelled one and the one on the eighth day, while one already held today
  // stays.
  for (const Caso& c : std::vector<Caso>{{"Ontem", "2026-03-09T10:00", "confirmado"},
                                         {"Segunda que vem", "2026-03-16T08:00", "pendente"},
                                         {"Hoje cedo", "2026-03-10T07:00", "realizado"},
                                         {"Cancelado", "2026-03-11T10:00", "cancelado"},
                                         {"Oitavo dia", "2026-03-17T00:00", "confirmado"},
                                         {"Amanhã", "2026-03-11T09:00", "confirmado"}})
    compromisso("reuniao", c.titulo, std::string(c.inicio) + ":00", std::string(c.inicio).substr(0, 11) + "23:00:00",
                c.status);

  ensaio("Rascunho", "rascunho", "2026-03-09T10:00:00", 0, 0);
  ensaio("Importado", "fotos_importadas", "2026-03-01T10:00:00", 0, 3);
  ensaio("Editando", "em_edicao", "2026-03-09T12:00:00", 2, 1);
  ensaio("No ar", "publicado", "2026-03-05T10:00:00", 4, 0);
  ensaio("Entregue", "entregue", "2026-03-09T13:00:00", 0, 2);
  ensaio("Direto ao cliente", "em_edicao", "2025-12-01T10:00:00", 0, 2, "entrega");  // no mark by design
  for (int i = 0; i < 5; ++i) ensaio("Antigo " + std::to_string(i), "em_edicao", "2026-01-0" + std::to_string(i + 1) + "T10:00:00", 1, 0);

  const Json r = resumo();
  EXPECT_EQ(campo(r["proximos"], "titulo"), (std::vector<std::string>{"Hoje cedo", "Amanhã", "Segunda que vem"}));
  // Six entries, most recently updated first. Rascunho and Entregue are missing despite recent
  // updates, so status decides who enters; the list stops at six, which drops the two oldest
  // "Antigo" sessions.
  EXPECT_EQ(campo(r["ensaios_andamento"], "titulo"),
            (std::vector<std::string>{"Editando", "No ar", "Importado", "Antigo 4", "Antigo 3", "Antigo 2"}));
  const Json& editando = r["ensaios_andamento"][0];
  EXPECT_EQ(editando["total_fotos"], 3);
  // The cover is the first photo's marked thumbnail when it has one, and its plain thumbnail
  // otherwise, as for Importado, which has no marked photo.
  EXPECT_EQ(editando["capa"], "/m/Editando0.jpg");
  EXPECT_TRUE(r["ensaios_andamento"][2]["capa"] == "/p/Importado0.jpg");
  // Unmarked photos count in sessions still in work only: "Importado" and "Editando", not "Entregue", nor a
  // direct delivery, which has no mark by design.
  EXPECT_EQ(r["pendencias"]["ensaios_sem_marca"], 2);

  // Called through backend_ directly with an empty last argument, the summary answers 401.
  EXPECT_EQ(backend_->pedir("GET", "/inicio/resumo", "").status, 401);
}

}  // namespace
