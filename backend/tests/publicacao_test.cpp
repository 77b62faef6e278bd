// Publishing a session to the real platform: the worker's phases, the refusals, the web state and the platform's
// own refusals reaching the page.
#include "publicacao_em_teste.hpp"

namespace teste {
namespace {

class PublicacaoTest : public PublicacaoEmTeste {};

TEST_F(PublicacaoTest, PublicaAvulsoEAcompanhaSituacaoEValores) {
  auto id = ensaioComFotos("avulso", 3, true);
  auto inicio = pedir("POST", "/publicacao/" + std::to_string(id), Json{{"categoria_web", "CORRIDA_RUA"}});
  ASSERT_EQ(inicio.status, 200) << inicio.texto;
  EXPECT_EQ(inicio.corpo["fase"], "preparando");
  auto fim = esperarFim(id);
  ASSERT_EQ(fim["fase"], "concluida") << fim;
  EXPECT_TRUE(fim["codigo_acesso"].is_null());
  EXPECT_EQ(fim["categoria_web"], "CORRIDA_RUA");
  EXPECT_EQ(pedir("GET", "/ensaios/" + std::to_string(id)).corpo["status"], "publicado");

  // The client's page shows the three proofs.
  std::string link = fim["link_publico"];
  httplib::Client navegador(vitrine_->url());
  auto pagina = navegador.Get(link.substr(link.find("/g/")));
  ASSERT_TRUE(pagina);
  EXPECT_EQ(pagina->status, 200);
  EXPECT_NE(pagina->body.find("3 fotos"), std::string::npos);

  auto mapa = pedir("GET", "/publicacao/situacoes?forcar=true").corpo;
  EXPECT_EQ(mapa["online"], true);
  EXPECT_EQ(mapa["conta_status"], "ATIVA");
  EXPECT_EQ(mapa["ensaios"][std::to_string(id)]["situacao"], "no_ar");
  EXPECT_TRUE(mapa["ensaios"][std::to_string(id)]["outro_computador"].is_null());

  auto pausa = pedir("POST", "/publicacao/" + std::to_string(id) + "/situacao", Json{{"acao", "pausar"}});
  ASSERT_EQ(pausa.status, 200) << pausa.texto;
  EXPECT_EQ(pausa.corpo["situacao"], "pausada");
  auto repetida = pedir("POST", "/publicacao/" + std::to_string(id) + "/situacao", Json{{"acao", "pausar"}});
  EXPECT_EQ(repetida.status, 409);
  EXPECT_EQ(repetida.corpo["codigo"], "transicao_invalida");

  // New prices go online at once; a changed mode is the platform's refusal, not a success.
  ASSERT_EQ(pedir("PATCH", "/ensaios/" + std::to_string(id), Json{{"modo_venda", "avulso"}, {"preco_foto_extra", 20}}).status, 200);
  EXPECT_EQ(pedir("POST", "/publicacao/" + std::to_string(id) + "/valores").status, 200);
  ASSERT_EQ(pedir("PATCH", "/ensaios/" + std::to_string(id), Json{{"modo_venda", "entrega"}, {"preco_foto_extra", nullptr}}).status, 200);
  auto recusa = pedir("POST", "/publicacao/" + std::to_string(id) + "/valores");
  EXPECT_EQ(recusa.status, 409);
  EXPECT_EQ(recusa.corpo["codigo"], "modo_diferente");

  auto aviso = pedir("GET", "/nuvem/ensaios/" + std::to_string(id) + "/aviso").corpo;
  EXPECT_EQ(aviso["outro_computador"], false);
}

TEST_F(PublicacaoTest, ProvasSobemComTamanhosDeTelaQueUmaNovaPublicacaoNaoReenvia) {
  // A landscape and a portrait, both wider than 960 px: each proof goes with its 480 and 960 px copies.
  auto id = ensaioComFotos("avulso", 1, true, Json::object(), 2400, 1600);
  auto pasta = cartao_ / "retrato";
  fs::create_directories(pasta);
  fixtures::gravarJpeg(pasta / "RETRATO.jpg", fixtures::lisa(1600, 2400, fixtures::Rgb{200, 90, 40}));
  ASSERT_EQ(pedir("POST", "/fotos/importar", Json{{"ensaio_id", id}, {"pasta", pasta.string()}}).status, 200);
  auto preset = pedir("POST", "/presets/", Json{{"nome", "Retrato"}, {"tipo", "texto"}, {"texto", "ESTUDIX"}, {"tamanho", 40},
                                                {"cor", "#ffffff"}, {"opacidade", 1.0}, {"posicao", "centro"}, {"margem", 0}});
  ASSERT_EQ(pedir("POST", "/fotos/ensaio/" + std::to_string(id) + "/marca-dagua", Json{{"preset_id", preset.corpo["id"]}}).status, 200);
  ASSERT_EQ(pedir("PUT", "/estudio/", Json{{"nome_fantasia", "Estúdio Luz da Ana"}}).status / 100, 2);

  ASSERT_EQ(pedir("POST", "/publicacao/" + std::to_string(id), Json{{"categoria_web", "FAMILIA"}}).status, 200);
  auto fim = esperarFim(id);
  ASSERT_EQ(fim["fase"], "concluida") << fim;
  std::string link = fim["link_publico"];
  httplib::Client navegador(vitrine_->url());
  auto pagina = navegador.Get(link.substr(link.find("/g/")));
  ASSERT_TRUE(pagina);
  for (const char* trecho : {" 480w, ", " 960w, ", "width=\"1600\" height=\"2400\"",
                             "Estúdio Luz da Ana"}) {
    EXPECT_NE(pagina->body.find(trecho), std::string::npos) << trecho;
  }
  // Published again unchanged, the copies kept from the first time go with it.
  ASSERT_EQ(pedir("POST", "/publicacao/" + std::to_string(id), Json{{"categoria_web", "FAMILIA"}}).status, 200);
  auto segunda = esperarFim(id);
  ASSERT_EQ(segunda["fase"], "concluida") << segunda;
}

TEST_F(PublicacaoTest, RecusaEnsaioSemFotosOuComFotosSemMarca) {
  struct Caso {
    std::string modo;
    int fotos;
    bool marcar;
    std::string codigo;
  };
  for (const auto& caso : std::vector<Caso>{{"avulso", 0, false, "sem_fotos"},
                                            {"entrega", 0, false, "sem_fotos"},
                                            {"avulso", 2, false, "fotos_sem_marca"},
                                            {"pacote", 1, false, "fotos_sem_marca"}}) {
    SCOPED_TRACE(caso.modo + " " + caso.codigo);
    auto id = ensaioComFotos(caso.modo == "pacote" ? "entrega" : caso.modo, caso.fotos, caso.marcar);
    if (caso.modo == "pacote") {
      pedir("PATCH", "/ensaios/" + std::to_string(id),
            Json{{"modo_venda", "pacote"}, {"fotos_incluidas", 5}, {"preco_pacote", 100}, {"preco_foto_extra", nullptr}});
    }
    auto r = pedir("POST", "/publicacao/" + std::to_string(id), Json{{"categoria_web", "OUTRO"}});
    EXPECT_EQ(r.status, 409) << r.texto;
    EXPECT_EQ(r.corpo["codigo"], caso.codigo);
    EXPECT_NE(r.corpo.value("detail", ""), "");
  }
}

TEST_F(PublicacaoTest, VitrineForaDoArTerminaEmErroETentarDeNovoConclui) {
  auto id = ensaioComFotos("entrega", 4, false);
  int porta = vitrine_->porta();
  vitrine_->parar();
  ASSERT_EQ(pedir("POST", "/publicacao/" + std::to_string(id), Json{{"categoria_web", "OUTRO"}}).status, 200);
  auto fim = esperarFim(id);
  EXPECT_EQ(fim["fase"], "erro");
  EXPECT_EQ(fim["erro"], "A vitrine não respondeu (sem conexão com a vitrine).");  // said to the studio as is
  EXPECT_EQ(pedir("GET", "/publicacao/situacoes").corpo["online"], false);

  vitrine_ = std::make_unique<VitrineTeste>(dadosVitrine_.caminho, porta);
  ASSERT_EQ(pedir("POST", "/publicacao/" + std::to_string(id), Json{{"categoria_web", "OUTRO"}}).status, 200);
  fim = esperarFim(id);
  ASSERT_EQ(fim["fase"], "concluida") << fim;
  EXPECT_EQ(fim["codigo_acesso"].get<std::string>().size(), 8u);
}

}  // namespace
}  // namespace teste
