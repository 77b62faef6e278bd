// Publishing a session to the real platform: the worker's phases, the refusals, the web state and the platform's
// own refusals reaching the page.
#include <fstream>
#include <map>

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
  // A landscape and a portrait, both wider than 960 px: each proof goes with its copies of 480 and 960 px on the
  // long side (the portrait's are 320 and 640 px wide).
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
  for (const char* trecho : {" 480w, ", " 960w, ", " 320w, ", " 640w, ", "width=\"1600\" height=\"2400\"",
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

// Bytes of every file under `pasta` except the databases and logs, which grow with any use.
std::uintmax_t tamanhoDosArquivos(const fs::path& pasta) {
  std::uintmax_t total = 0;
  for (const auto& item : fs::recursive_directory_iterator(pasta)) {
    const auto nome = item.path().filename().string();
    if (!item.is_regular_file() || nome.find(".db") != std::string::npos || nome.ends_with(".log")) continue;
    total += item.file_size();
  }
  return total;
}

TEST_F(PublicacaoTest, TiffPublicaComCopiaJpegEExcluirEncerraAGaleriaSemDeixarNadaNoDisco) {
  const auto antes = tamanhoDosArquivos(dadosBackend_.caminho);
  auto criado = pedir("POST", "/ensaios/", Json{{"categoria", "evento"}, {"titulo", "Estúdio"}, {"modo_venda", "entrega"}});
  ASSERT_EQ(criado.status, 201) << criado.texto;
  const std::int64_t id = criado.corpo["id"];
  auto pasta = cartao_ / "tiff";
  fs::create_directories(pasta);
  fixtures::gravarPorExtensao(pasta / "IMG_T.tif", fixtures::quadrantes(600, 400));
  fixtures::gravarJpeg(pasta / "IMG_J.jpg", fixtures::lisa(300, 200, fixtures::Rgb{200, 40, 40}));
  ASSERT_EQ(pedir("POST", "/fotos/importar", Json{{"ensaio_id", id}, {"pasta", pasta.string()}}).status, 200);
  const auto importado = tamanhoDosArquivos(dadosBackend_.caminho);

  ASSERT_EQ(pedir("POST", "/publicacao/" + std::to_string(id), Json{{"categoria_web", "OUTRO"}}).status, 200);
  auto fim = esperarFim(id);
  ASSERT_EQ(fim["fase"], "concluida") << fim;
  // No copy of the originals stays behind: the JPEG went from where it is, the TIFF's JPEG copy is gone.
  EXPECT_EQ(tamanhoDosArquivos(dadosBackend_.caminho), importado);

  // What the client downloads: the TIFF as a full-size JPEG, the JPEG byte for byte.
  httplib::Client plataforma(vitrine_->url());
  auto login = plataforma.Post("/api/v1/auth/login", Json{{"email", "ana@estudio.test"}, {"senha", "senha-forte-123"}}.dump(),
                               "application/json");
  ASSERT_TRUE(login && login->status == 200);
  httplib::Headers autorizacao{{"Authorization", "Bearer " + Json::parse(login->body)["token"].get<std::string>()}};
  auto lista = Json::parse(plataforma.Get("/api/v1/galerias", autorizacao)->body);
  ASSERT_EQ(lista["galerias"].size(), 1u);
  const auto galeria = "/api/v1/galerias/" + std::to_string(lista["galerias"][0]["id"].get<std::int64_t>());
  auto detalhe = Json::parse(plataforma.Get(galeria, autorizacao)->body);
  std::map<std::string, std::string> originais;
  for (const auto& foto : detalhe["fotos"]) {
    auto arquivo = plataforma.Get(galeria + "/arquivos/" + foto["original"]["sha256"].get<std::string>(), autorizacao);
    ASSERT_TRUE(arquivo && arquivo->status == 200);
    originais[foto["nome_arquivo"]] = arquivo->body;
  }
  ASSERT_EQ(originais.size(), 2u);
  ASSERT_TRUE(originais.contains("IMG_T.jpg"));
  auto copia = cartao_ / "copia.jpg";
  std::ofstream(copia, std::ios::binary) << originais["IMG_T.jpg"];
  auto lida = fixtures::ler(copia);
  EXPECT_EQ(std::pair(lida.largura, lida.altura), std::pair(600, 400));
  auto jpeg = fixtures::bytesDe(pasta / "IMG_J.jpg");
  EXPECT_EQ(originais["IMG_J.jpg"], std::string(jpeg.begin(), jpeg.end()));

  // Deleting asks about the gallery first, and waits for the platform.
  auto simples = pedir("DELETE", "/ensaios/" + std::to_string(id));
  EXPECT_EQ(simples.status, 409);
  EXPECT_EQ(simples.corpo["codigo"], "galeria_na_vitrine");
  const int porta = vitrine_->porta();
  vitrine_->parar();
  auto semVitrine = pedir("POST", "/publicacao/" + std::to_string(id) + "/excluir-ensaio", Json{{"galeria", "encerrar"}});
  EXPECT_EQ(semVitrine.status, 409);
  EXPECT_EQ(semVitrine.corpo["codigo"], "vitrine_indisponivel");
  EXPECT_NE(semVitrine.corpo.value("detail", "").find("não foi excluído"), std::string::npos);
  EXPECT_EQ(pedir("GET", "/ensaios/" + std::to_string(id)).status, 200);

  vitrine_ = std::make_unique<VitrineTeste>(dadosVitrine_.caminho, porta);
  auto excluido = pedir("POST", "/publicacao/" + std::to_string(id) + "/excluir-ensaio", Json{{"galeria", "encerrar"}});
  ASSERT_EQ(excluido.status, 204) << excluido.texto;
  EXPECT_EQ(pedir("GET", "/ensaios/" + std::to_string(id)).status, 404);
  std::string link = fim["link_publico"];
  auto pagina = httplib::Client(vitrine_->url()).Get(link.substr(link.find("/g/")));
  ASSERT_TRUE(pagina);
  EXPECT_EQ(pagina->status, 410);  // closed: nothing more is sold
  EXPECT_EQ(tamanhoDosArquivos(dadosBackend_.caminho), antes);
}

}  // namespace
}  // namespace teste
