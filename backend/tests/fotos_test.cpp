// /fotos: import of a folder and of files (orientations, a DNG, a text file), the same original reached
// twice, relative paths, watermark, cover, bib numbers, removal racing an import, export, and a backend
// killed mid-import that comes back with every committed photo whole and nothing half-written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "comum/banco.hpp"
#include "estudio_com_sessao.hpp"
#include "imagem/fixtures.hpp"

using namespace teste;
namespace fs = std::filesystem;

namespace {

class FotosTest : public EstudioComSessao {
 protected:
  std::int64_t novoEnsaio(const char* categoria = "evento") {
    auto r = pedir("POST", "/ensaios/", Json{{"categoria", categoria}, {"titulo", "Corrida 10 km"}});
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo["id"].get<std::int64_t>();
  }
  Json importar(std::int64_t ensaio, const Json& origem) {
    Json corpo = origem;
    corpo["ensaio_id"] = ensaio;
    auto r = pedir("POST", "/fotos/importar", corpo);
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo;
  }
  Json fotos(std::int64_t ensaio) { return pedir("GET", "/fotos/ensaio/" + std::to_string(ensaio)).corpo; }
  std::string rota(std::int64_t ensaio, const std::string& resto) {
    return "/fotos/ensaio/" + std::to_string(ensaio) + resto;
  }

  // The folder the e2e and the benchmark import too: JPEGs of several orientations, a DNG and a text file.
  void gerarCartao(const fs::path& pasta) {
    fs::create_directories(pasta);
    const auto imagem = fixtures::quadrantes(600, 400);
    for (int orientacao : {1, 3, 6, 8})
      fixtures::gravarJpeg(pasta / ("IMG_" + std::to_string(orientacao) + ".jpg"), fixtures::comoGravada(imagem, orientacao), orientacao);
    fixtures::gravarDng(pasta / "IMG_9.dng", imagem, 1, fixtures::Dng::revelavel);
    fixtures::gravarTexto(pasta / "leia-me.txt", "não é foto");
  }

  // Every preview file under the account's data folder.
  std::set<std::string> previas() {
    std::set<std::string> arquivos;
    for (const auto& item : fs::recursive_directory_iterator(pasta_.caminho)) {
      if (item.is_regular_file() && item.path().string().find("/fotos/") != std::string::npos)
        arquivos.insert(item.path().string());
    }
    return arquivos;
  }
  // The previews every photo of `lista` points at exist, and nothing else is in the preview folders.
  void conferirArquivos(const std::vector<Json>& listas) {
    std::set<std::string> esperadas;
    for (const auto& lista : listas) {
      for (const auto& foto : lista) {
        for (const char* campo : {"thumbnail", "prova"}) {
          ASSERT_TRUE(foto[campo].is_string()) << foto;
          EXPECT_TRUE(fs::is_regular_file(foto[campo].get<std::string>())) << foto;
          esperadas.insert(foto[campo].get<std::string>());
        }
      }
    }
    EXPECT_EQ(previas(), esperadas);
  }

  fixtures::Pasta cartao_;
};

std::string hash(const fs::path& arquivo) {
  const auto bytes = fixtures::bytesDe(arquivo);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST_F(FotosTest, ImportaPastaUmaVezSoERecusaOQueNaoServe) {
  const fs::path pasta = cartao_ / "DCIM";
  gerarCartao(pasta);
  std::map<std::string, std::string> antes;
  for (const auto& item : fs::directory_iterator(pasta)) antes[item.path()] = hash(item.path());

  const auto ensaio = novoEnsaio();
  const Json primeira = importar(ensaio, Json{{"pasta", pasta.string()}});
  EXPECT_EQ(primeira["importadas"].size(), 5u) << primeira;
  EXPECT_EQ(primeira["erros"], Json::array());
  const Json lista = fotos(ensaio);
  ASSERT_EQ(lista.size(), 5u);
  for (const auto& foto : lista) {
    EXPECT_EQ(foto["status"], "importada");
    const auto prova = fixtures::ler(foto["prova"].get<std::string>());
    const auto mini = fixtures::ler(foto["thumbnail"].get<std::string>());
    // Upright previews whatever the stored orientation: landscape, red at the top left.
    EXPECT_GT(prova.largura, prova.altura) << foto;
    EXPECT_TRUE(fixtures::perto(prova.media(5, 5, 20, 20), fixtures::Rgb{255, 0, 0}, 60)) << foto;
  }
  EXPECT_EQ(pedir("GET", "/ensaios/" + std::to_string(ensaio)).corpo["status"], "fotos_importadas");

  // The same originals again, through the folder and through a path with "..": nothing is added.
  const Json segunda = importar(ensaio, Json{{"pasta", pasta.string()}});
  EXPECT_EQ(segunda["importadas"], Json::array());
  EXPECT_EQ(segunda["ignoradas"].size(), 5u);
  const Json porOutroCaminho = importar(ensaio, Json{{"arquivos", {(pasta / ".." / "DCIM" / "IMG_1.jpg").string(),
                                                                 (pasta / "leia-me.txt").string(),
                                                                 (pasta / "sumiu.jpg").string()}}});
  EXPECT_EQ(porOutroCaminho["ignoradas"].size(), 1u);
  EXPECT_EQ(porOutroCaminho["erros"].size(), 2u) << porOutroCaminho;
  EXPECT_EQ(fotos(ensaio).size(), 5u);
  conferirArquivos({fotos(ensaio)});

  // Paths relative to nothing the user chose are refused before anything is read.
  for (const Json& origem : {Json{{"pasta", "DCIM"}}, Json{{"arquivos", {"IMG_1.jpg"}}}, Json{{"nada", 1}}}) {
    Json corpo = origem;
    corpo["ensaio_id"] = ensaio;
    EXPECT_EQ(pedir("POST", "/fotos/importar", corpo).status, 422) << origem;
  }
  EXPECT_EQ(pedir("POST", "/fotos/importar", Json{{"ensaio_id", ensaio}, {"pasta", (cartao_ / "nao-existe").string()}}).status, 422);

  for (const auto& [arquivo, conteudo] : antes) EXPECT_EQ(hash(arquivo), conteudo) << arquivo;
}

// A card from an old camera may name a file in Latin-1: the list must still be JSON the page can read, the
// name's broken byte shown as U+FFFD, and the photo listed with the others.
TEST_F(FotosTest, NomeDeArquivoForaDoUtf8NaoQuebraALista) {
  const fs::path pasta = cartao_ / "ANTIGA";
  fs::create_directories(pasta);
  const auto imagem = fixtures::quadrantes(300, 200);
  fixtures::gravarJpeg(pasta / "FESTA_S\xC3O.jpg", imagem, 1);  // "FESTA_SÃO" in Latin-1: 0xC3 then "O"
  fixtures::gravarJpeg(pasta / "IMG_1.jpg", imagem, 1);
  const auto ensaio = novoEnsaio();
  EXPECT_EQ(importar(ensaio, Json{{"pasta", pasta.string()}})["importadas"].size(), 2u);

  const auto resposta = pedir("GET", rota(ensaio, ""));
  ASSERT_EQ(resposta.status, 200);
  const Json lista = Json::parse(resposta.texto, nullptr, /*allow_exceptions=*/false);
  ASSERT_FALSE(lista.is_discarded()) << "a lista não é JSON válido";
  ASSERT_EQ(lista.size(), 2u);
  std::set<std::string> nomes;
  for (const auto& foto : lista) nomes.insert(fs::path(foto["arquivo_original"].get<std::string>()).filename().string());
  EXPECT_EQ(nomes, (std::set<std::string>{"FESTA_S\xEF\xBF\xBDO.jpg", "IMG_1.jpg"}));
}

TEST_F(FotosTest, CapaNumeroERemocao) {
  const fs::path pasta = cartao_ / "DCIM";
  gerarCartao(pasta);
  const auto ensaio = novoEnsaio(), outro = novoEnsaio();
  importar(ensaio, Json{{"pasta", pasta.string()}});
  importar(outro, Json{{"arquivos", {(pasta / "IMG_1.jpg").string()}}});
  const Json lista = fotos(ensaio), doOutro = fotos(outro);
  const auto caminhoEnsaio = "/ensaios/" + std::to_string(ensaio);

  // The list's cover is the first photo until one is chosen; a photo of another session is refused.
  EXPECT_EQ(pedir("GET", caminhoEnsaio).corpo["capa"], lista[0]["thumbnail"]);
  EXPECT_EQ(pedir("PATCH", caminhoEnsaio, Json{{"capa_foto_id", doOutro[0]["id"]}}).status, 422);
  auto r = pedir("PATCH", caminhoEnsaio, Json{{"capa_foto_id", lista[2]["id"]}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["capa"], lista[2]["thumbnail"]);

  // A bib number is a change of its session: it stamps the session's last change.
  estudix::banco::Conexao(bancoDoEstudio())
      .preparar("UPDATE ensaios SET atualizado_em = '2000-01-01T00:00:00' WHERE id = ?")
      .com(ensaio)
      .executar();
  const auto idFoto = std::to_string(lista[1]["id"].get<std::int64_t>());
  r = pedir("PATCH", "/fotos/" + idFoto + "/numero", Json{{"numero_identificacao", " 1234 "}});
  EXPECT_EQ(r.corpo["numero_identificacao"], "1234");
  EXPECT_NE(pedir("GET", caminhoEnsaio).corpo["atualizado_em"], "2000-01-01T00:00:00");
  r = pedir("PATCH", "/fotos/" + idFoto + "/numero", Json{{"numero_identificacao", ""}});
  EXPECT_TRUE(r.corpo["numero_identificacao"].is_null());

  // Explicit ids of another session are not touched; the cover goes with its photo.
  r = pedir("POST", rota(ensaio, "/remover"), Json{{"foto_ids", {lista[2]["id"], doOutro[0]["id"]}}});
  EXPECT_EQ(r.corpo["removidas"], 1);
  EXPECT_TRUE(pedir("GET", caminhoEnsaio).corpo["capa_foto_id"].is_null());
  EXPECT_EQ(fotos(outro).size(), 1u);
  EXPECT_EQ(pedir("DELETE", "/fotos/" + idFoto).status, 204);
  EXPECT_EQ(pedir("POST", rota(ensaio, "/remover"), Json{{"foto_ids", nullptr}}).corpo["removidas"], 3);
  EXPECT_EQ(pedir("GET", caminhoEnsaio).corpo["total_fotos"], 0);
  conferirArquivos({fotos(ensaio), fotos(outro)});

  // A removed photo's id never passes to a new one.
  const Json novamente = importar(ensaio, Json{{"arquivos", {(pasta / "IMG_1.jpg").string()}}});
  EXPECT_GT(novamente["importadas"][0]["id"].get<std::int64_t>(), lista.back()["id"].get<std::int64_t>());
  for (const auto& foto : lista) EXPECT_TRUE(fs::exists(foto["arquivo_original"].get<std::string>()));
}

TEST_F(FotosTest, ImportacaoERemocaoSimultaneasNaoDeixamSobras) {
  const fs::path pasta = cartao_ / "muitas";
  fs::create_directories(pasta);
  for (int i = 0; i < 40; ++i)
    fixtures::gravarJpeg(pasta / ("F" + std::to_string(i) + ".jpg"), fixtures::quadrantes(1200, 800));
  const auto ensaio = novoEnsaio();
  std::thread importacao([&] { importar(ensaio, Json{{"pasta", pasta.string()}}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto remocao = pedir("POST", rota(ensaio, "/remover"), Json{{"foto_ids", nullptr}});
  importacao.join();
  EXPECT_EQ(remocao.status, 200) << remocao.texto;
  const Json restantes = fotos(ensaio);
  EXPECT_EQ(restantes.size() + remocao.corpo["removidas"].get<std::size_t>(), 40u);
  conferirArquivos({restantes});
}

TEST_F(FotosTest, MarcaDaguaTrocaAMiniaturaEAvancaOStatus) {
  const fs::path pasta = cartao_ / "DCIM";
  gerarCartao(pasta);
  const auto ensaio = novoEnsaio();
  importar(ensaio, Json{{"pasta", pasta.string()}});
  auto preset = pedir("POST", "/presets/", Json{{"nome", "Padrão"}, {"tipo", "texto"}, {"texto", "ESTUDIX"}, {"tamanho", 120},
                                              {"cor", "#ffffff"}, {"opacidade", 1.0}, {"posicao", "centro"}, {"margem", 0}});
  ASSERT_EQ(preset.status, 201) << preset.texto;
  const Json presetId = preset.corpo["id"];
  const Json antes = fotos(ensaio);
  auto r = pedir("POST", rota(ensaio, "/marca-dagua"), Json{{"preset_id", presetId}, {"foto_ids", {antes[0]["id"], antes[1]["id"]}}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["processadas"], (Json{antes[0]["id"], antes[1]["id"]}));
  const Json depois = fotos(ensaio);
  EXPECT_EQ(depois[0]["status"], "com_marca");
  EXPECT_NE(depois[0]["thumbnail"], antes[0]["thumbnail"]);
  EXPECT_EQ(depois[2]["thumbnail"], antes[2]["thumbnail"]);
  EXPECT_EQ(pedir("GET", "/ensaios/" + std::to_string(ensaio)).corpo["status"], "em_edicao");
  // The mark sits in the middle of the proof: its centre turned whiter than the unmarked proof's.
  const auto marcada = fixtures::ler(depois[0]["prova"].get<std::string>());
  const auto limpa = fixtures::ler(antes[0]["prova"].get<std::string>());
  const auto centro = [](const fixtures::Imagem& i) { return i.media(i.largura / 2 - 40, i.altura / 2 - 10, 80, 20); };
  EXPECT_GT(centro(marcada).r + centro(marcada).g + centro(marcada).b, centro(limpa).r + centro(limpa).g + centro(limpa).b + 60);

  // Again on all photos: the first mark's files are replaced, not left behind.
  r = pedir("POST", rota(ensaio, "/marca-dagua"), Json{{"preset_id", presetId}, {"foto_ids", nullptr}});
  EXPECT_EQ(r.corpo["processadas"].size(), 5u);
  EXPECT_EQ(pedir("POST", rota(ensaio, "/marca-dagua"), Json{{"preset_id", presetId.get<std::int64_t>() + 1}}).status, 404);
  EXPECT_EQ(previas().size(), 5u * 4);
}

TEST_F(FotosTest, ExportaOriginaisSemSobrescreverENomeiaOsQueSumiram) {
  const fs::path pasta = cartao_ / "DCIM";
  gerarCartao(pasta);
  const auto ensaio = novoEnsaio();
  importar(ensaio, Json{{"pasta", pasta.string()}});
  Json ids = Json::array();
  for (const auto& foto : fotos(ensaio)) ids.push_back(foto["id"]);
  const fs::path destino = cartao_ / "entrega";
  fs::create_directories(destino);
  fixtures::gravarTexto(destino / "IMG_3.jpg", "outro arquivo com o mesmo nome");

  auto r = pedir("POST", rota(ensaio, "/exportar"), Json{{"destino", destino.string()}, {"foto_ids", ids}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["exportadas"].size(), 5u) << r.corpo;
  EXPECT_EQ(hash(pasta / "IMG_1.jpg"), hash(destino / "IMG_1.jpg"));
  EXPECT_EQ(hash(pasta / "IMG_3.jpg"), hash(destino / "IMG_3 (2).jpg"));
  EXPECT_EQ(fixtures::bytesDe(destino / "IMG_3.jpg").size(), std::string("outro arquivo com o mesmo nome").size());
  EXPECT_GT(fixtures::ler(destino / "IMG_9.jpg").largura, 0);

  r = pedir("POST", rota(ensaio, "/exportar"), Json{{"destino", destino.string()}, {"foto_ids", ids}});
  EXPECT_EQ(r.corpo["exportadas"], Json::array());
  EXPECT_EQ(r.corpo["ja_existiam"].size(), 5u);

  fs::remove(pasta / "IMG_1.jpg");
  r = pedir("POST", rota(ensaio, "/exportar"), Json{{"destino", destino.string()}, {"foto_ids", {ids[0]}}});
  ASSERT_EQ(r.corpo["erros"].size(), 1u);
  EXPECT_NE(r.corpo["erros"][0]["erro"].get<std::string>().find("IMG_1.jpg"), std::string::npos);
  EXPECT_EQ(pedir("POST", rota(ensaio, "/exportar"), Json{{"destino", "entrega"}, {"foto_ids", ids}}).status, 422);
}

TEST_F(FotosTest, BackendMortoNoMeioDaImportacaoVoltaSemSobras) {
  const fs::path pasta = cartao_ / "grande";
  fs::create_directories(pasta);
  for (int i = 0; i < 200; ++i)
    fixtures::gravarJpeg(pasta / ("F" + std::to_string(i) + ".jpg"), fixtures::quadrantes(2400, 1600));
  const auto ensaio = novoEnsaio();
  std::thread importacao([&] {
    Json corpo{{"ensaio_id", ensaio}, {"pasta", pasta.string()}};
    try {
      backend_->pedirJson("POST", "/fotos/importar", token_, corpo);
    } catch (const std::exception&) {
      // Cut off by the kill, as expected.
    }
  });
  // Wait for some commits, then kill while files of the next slice are being written.
  for (int i = 0; i < 600 && previas().size() < 40; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  backend_->matar();
  importacao.join();
  const auto antesDaVolta = previas();
  ASSERT_FALSE(antesDaVolta.empty());

  backend_->iniciar();
  auto login = backend_->entrar("ana@luz.test", "senha-da-ana");
  ASSERT_EQ(login.status, 200) << login.texto;
  token_ = login.corpo.value("access_token", "");
  ASSERT_EQ(pedir("GET", "/ensaios/").status, 200);
  const Json lista = fotos(ensaio);
  EXPECT_LT(lista.size(), 200u);
  conferirArquivos({lista});
  for (const auto& arquivo : previas()) EXPECT_NE(fs::path(arquivo).filename().string()[0], '.') << arquivo;
}

// Cameras write to DCIM/100CANON, DCIM/101CANON…: the card's root or its DCIM both bring every photo, phones'
// HEIC included, and the answer says where they were and what was skipped. Removing them all makes the
// session a draft again.
TEST_F(FotosTest, CartaoPelaRaizOuPeloDcimTrazAsSubpastasEVoltaARascunhoSemFotos) {
  const fs::path raiz = cartao_.caminho();
  const auto imagem = fixtures::quadrantes(600, 400);
  fs::create_directories(raiz / "DCIM" / "100CANON");
  fs::create_directories(raiz / "DCIM" / "101CANON");
  fs::create_directories(raiz / "MISC");
  fixtures::gravarJpeg(raiz / "DCIM" / "100CANON" / "IMG_0001.JPG", fixtures::comoGravada(imagem, 6), 6);
  fixtures::gravarJpeg(raiz / "DCIM" / "101CANON" / "IMG_0101.JPG", imagem);
  fixtures::gravarTexto(raiz / "DCIM" / "101CANON" / "MVI_0102.MOV", "vídeo");
  fixtures::gravarJpeg(raiz / "MISC" / "miniatura-do-video.jpg", imagem);  // the camera's own, not a photo
  fixtures::gravarJpeg(raiz / "DCIM" / "100CANON" / "fonte.jpg", imagem);
  const auto heic = raiz / "DCIM" / "100CANON" / "IMG_4032.HEIC";
  ASSERT_EQ(std::system(("heif-enc -q 90 -o '" + heic.string() + "' '" + (raiz / "DCIM" / "100CANON" / "fonte.jpg").string() +
                         "' >/dev/null 2>&1").c_str()),
            0)
      << "falta o heif-enc (libheif-examples)";
  fs::remove(raiz / "DCIM" / "100CANON" / "fonte.jpg");

  const auto ensaio = novoEnsaio();
  const Json pelaRaiz = importar(ensaio, Json{{"pasta", raiz.string()}});
  EXPECT_EQ(pelaRaiz["importadas"].size(), 3u) << pelaRaiz;
  EXPECT_EQ(pelaRaiz["erros"], Json::array()) << pelaRaiz;
  EXPECT_EQ(pelaRaiz["encontradas"], 3);
  EXPECT_EQ(pelaRaiz["pastas"], (Json{"DCIM/100CANON", "DCIM/101CANON"}));
  EXPECT_EQ(pelaRaiz["nao_fotos"], 1);
  for (const auto& foto : fotos(ensaio)) {
    const auto prova = fixtures::ler(foto["prova"].get<std::string>());
    EXPECT_GT(prova.largura, prova.altura) << foto;  // upright, the HEIC too
    EXPECT_TRUE(fixtures::perto(prova.media(5, 5, 20, 20), fixtures::Rgb{255, 0, 0}, 40)) << foto;
  }

  const auto outro = novoEnsaio();
  const Json peloDcim = importar(outro, Json{{"pasta", (raiz / "DCIM").string()}});
  EXPECT_EQ(peloDcim["importadas"].size(), 3u) << peloDcim;
  EXPECT_EQ(peloDcim["pastas"], (Json{"100CANON", "101CANON"}));

  const auto caminhoEnsaio = "/ensaios/" + std::to_string(ensaio);
  EXPECT_EQ(pedir("GET", caminhoEnsaio).corpo["status"], "fotos_importadas");
  EXPECT_EQ(pedir("POST", rota(ensaio, "/remover"), Json{{"foto_ids", nullptr}}).corpo["removidas"], 3);
  EXPECT_EQ(pedir("GET", caminhoEnsaio).corpo["status"], "rascunho");
  EXPECT_EQ(pedir("GET", "/ensaios/" + std::to_string(outro)).corpo["status"], "fotos_importadas");
}
