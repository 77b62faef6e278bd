// Sessions from another computer of the same account, against the real platform: the cloud list, the import
// to completion (same photos, link, values and orders), the SHA-256 check, resuming a partial download, and
// another account's gallery.
#include <fstream>
#include <set>

#include "comum/hash_arquivo.hpp"
#include "publicacao_em_teste.hpp"

#ifndef ESTUDIX_VITRINE_EXE
// An empty path when the build does not define the platform executable.
#define ESTUDIX_VITRINE_EXE ""  // the tests skip themselves without the platform
#endif

namespace teste {
namespace {

// The base fixture is the first computer, which publishes to the platform in vitrine_. This
// fixture adds a second backend with its own data folder, signed in to the same account, as the
// computer that imports.
class NuvemTest : public PublicacaoEmTeste {
 protected:
  void SetUp() override {
    PublicacaoEmTeste::SetUp();
    // The base may skip when the platform is absent; returning here avoids using vitrine_.
    if (IsSkipped()) return;
    outro_ = std::make_unique<BackendTeste>(dadosOutro_.caminho, vitrine_->url());
    auto r = outro_->entrar("ana@estudio.test", "senha-forte-123");
    ASSERT_EQ(r.status, 200) << r.texto;
    tokenOutro_ = r.corpo.value("access_token", "");
  }

  // The second computer.
  Resposta noOutro(const std::string& metodo, const std::string& caminho, const Json& corpo = nullptr) {
    // Sends as the second computer with its own token. A JSON body is sent only when one is given.
    return corpo.is_null() ? outro_->pedir(metodo, caminho, tokenOutro_)
                           : outro_->pedirJson(metodo, caminho, tokenOutro_, corpo);
  }

  // Publishes from the first computer; the gallery's id.
  std::int64_t publicado(std::int64_t ensaio, const std::string& tipo) {
    // Publishes, waits for the publication to finish, and checks that the second computer lists
    // exactly one cloud session. Its ensaio_id is the gallery id used in every /nuvem path. An
    // empty list returns 0, so the test fails on expectations instead of indexing past the end.
    EXPECT_EQ(pedir("POST", "/publicacao/" + std::to_string(ensaio), Json{{"categoria_web", tipo}}).status, 200);
    auto fim = esperarFim(ensaio);
    EXPECT_EQ(fim["fase"], "concluida") << fim;
    auto lista = noOutro("GET", "/nuvem/ensaios").corpo;
    EXPECT_EQ(lista.size(), 1u) << lista;
    return lista.empty() ? 0 : lista[0]["ensaio_id"].get<std::int64_t>();
  }

  Json esperarImportacao(std::int64_t galeria) {
    // Polls every 100 ms for up to 300 rounds, about 30 s, while the phase is downloading or
    // building thumbnails. Any other phase, done or error, is returned as is. A timeout records a
    // failure and returns null.
    for (int i = 0; i < 300; ++i) {
      auto estado = noOutro("GET", "/nuvem/ensaios/" + std::to_string(galeria) + "/importacao").corpo;
      if (estado["fase"] != "baixando" && estado["fase"] != "miniaturas") return estado;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "a importação não terminou";
    return nullptr;
  }

  // The gallery as the platform gives it to the account.
  Json galeriaNaPlataforma(std::int64_t galeria, const std::string& email = "ana@estudio.test") {
    // Signs in to the platform API directly with the account's password and returns the gallery
    // manifest. The tests compare against it: per-photo hashes, photo ids, public link, access
    // code and computer.
    httplib::Client cliente(vitrine_->url());
    auto login = cliente.Post("/api/v1/auth/login", Json{{"email", email}, {"senha", "senha-forte-123"}}.dump(),
                              "application/json");
    std::string token = Json::parse(login->body)["token"];
    auto r = cliente.Get("/api/v1/galerias/" + std::to_string(galeria), {{"Authorization", "Bearer " + token}});
    return Json::parse(r->body);
  }

  fs::path arquivoNaPlataforma(const std::string& sha) {
    // The platform files each stored original under its hash: arquivos/, then the first two
    // characters, then the next two, then the full hash.
    return dadosVitrine_.caminho / "arquivos" / sha.substr(0, 2) / sha.substr(2, 2) / sha;
  }

  // The second computer's account folder (where its downloads go).
  fs::path pastaContaOutro() {
    // The account folder is the parent of the first estudix.db found under the second computer's
    // data folder; empty if there is none.
    for (const auto& item : fs::recursive_directory_iterator(dadosOutro_.caminho)) {
      if (item.path().filename() == "estudix.db") return item.path().parent_path();
    }
    return {};
  }

  // The second computer's session of that title (the one brought here).
  Json ensaioDoOutro(const std::string& titulo = "Corrida 10 km") {
    for (const auto& ensaio : noOutro("GET", "/ensaios/").corpo) {
      if (ensaio["titulo"] == titulo) return ensaio;
    }
    return nullptr;
  }

  // The originals of the session brought to the second computer, by hash, with their bib numbers.
  std::map<std::string, Json> originaisDoOutro() {
    // Each original on the second computer is hashed from its file on disk and mapped to its bib
    // number, so the map matches one built from the platform manifest.
    std::map<std::string, Json> mapa;
    auto ensaio = ensaioDoOutro();
    if (ensaio.is_null()) return mapa;
    for (const auto& foto : noOutro("GET", "/fotos/ensaio/" + ensaio["id"].dump()).corpo) {
      mapa[*estudix::seguranca::sha256DoArquivo(foto["arquivo_original"].get<std::string>())] = foto["numero_identificacao"];
    }
    return mapa;
  }

  PastaTemporaria dadosOutro_;
  std::unique_ptr<BackendTeste> outro_;
  std::string tokenOutro_;
};

TEST_F(NuvemTest, TrazOEnsaioComFotosLinkValoresEVendasERepublica) {
  // Three photos are sold one by one, with a place and date that must come across with the
  // session.
  auto id = ensaioComFotos("avulso", 3, true, Json{{"local", "Parque"}, {"data_sessao", "2026-11-02"}});
  auto fotos = pedir("GET", "/fotos/ensaio/" + std::to_string(id)).corpo;
  // One photo gets bib number 1234, so the import must carry bib numbers, not only files.
  ASSERT_EQ(pedir("PATCH", "/fotos/" + fotos[1]["id"].dump() + "/numero", Json{{"numero_identificacao", "1234"}}).status, 200);
  EXPECT_TRUE(pedir("GET", "/nuvem/ensaios").corpo.empty());  // nothing from another computer yet
  auto galeria = publicado(id, "CORRIDA_RUA");
  EXPECT_TRUE(pedir("GET", "/nuvem/ensaios").corpo.empty()) << "the publishing computer lists its own session";

  // Before the import the listing already gives title, category, count, size, date, source
  // computer and publication time; importacao stays null until an import starts.
  auto item = noOutro("GET", "/nuvem/ensaios").corpo[0];
  EXPECT_EQ(item["titulo"], "Corrida 10 km");
  EXPECT_EQ(item["categoria"], "evento");
  EXPECT_EQ(item["total_fotos"], 3);
  EXPECT_GT(item["tamanho_bytes"].get<std::int64_t>(), 0);
  EXPECT_EQ(item["data_sessao"], "2026-11-02");
  EXPECT_TRUE(item["computador"].is_string());
  EXPECT_TRUE(item["publicada_em"].is_string());
  EXPECT_TRUE(item["importacao"].is_null());

  // An order paid before the import is kept, and finds its session and photo once the session is here; the
  // second computer's own photos, whose ids are the same numbers, never take it.
  auto daqui = noOutro("POST", "/ensaios/", Json{{"categoria", "studio"}, {"titulo", "Ensaio daqui"}, {"modo_venda", "entrega"}});
  auto pastaDaqui = cartao_ / "daqui";
  fs::create_directories(pastaDaqui);
  for (int i = 0; i < 3; ++i) fixtures::gravarJpeg(pastaDaqui / ("D_" + std::to_string(i) + ".jpg"), fixtures::lisa(64, 48, {}));
  ASSERT_EQ(noOutro("POST", "/fotos/importar", Json{{"ensaio_id", daqui.corpo["id"]}, {"pasta", pastaDaqui.string()}}).status, 200);
  // The platform tool creates one paid order for the account. Once synced, it has no session,
  // because the session is not on this computer yet.
  Processo pedidos(ESTUDIX_VITRINE_EXE,
                   {"simular-pedidos", "--email", "ana@estudio.test", "--quantidade", "1", "--dados", dadosVitrine_.caminho.string()},
                   {});
  ASSERT_EQ(pedidos.esperar(), 0);
  ASSERT_EQ(noOutro("POST", "/pedidos/sincronizar").status, 200);
  ASSERT_EQ(noOutro("GET", "/pedidos/").corpo.size(), 1u);
  EXPECT_TRUE(noOutro("GET", "/pedidos/").corpo[0]["ensaio_id"].is_null());

  // Starting the import answers at once in the downloading phase, with the number of photos to
  // fetch.
  auto inicio = noOutro("POST", "/nuvem/ensaios/" + std::to_string(galeria) + "/importacao");
  ASSERT_EQ(inicio.status, 200) << inicio.texto;
  EXPECT_EQ(inicio.corpo["fase"], "baixando");
  EXPECT_EQ(inicio.corpo["total"], 3);
  auto fim = esperarImportacao(galeria);
  ASSERT_EQ(fim["fase"], "concluida") << fim;

  // Two sessions: the second computer's own and the imported one.
  ASSERT_EQ(noOutro("GET", "/ensaios/").corpo.size(), 2u);
  auto aqui = ensaioDoOutro();
  EXPECT_EQ(aqui["titulo"], "Corrida 10 km");
  EXPECT_EQ(aqui["modo_venda"], "avulso");
  EXPECT_EQ(aqui["preco_foto_extra"], 15);
  EXPECT_EQ(aqui["local"], "Parque");
  EXPECT_EQ(aqui["status"], "publicado");
  EXPECT_EQ(aqui["total_fotos"], 3);
  // The imported originals must match the manifest hash for hash, bib number included.
  auto manifesto = galeriaNaPlataforma(galeria);
  std::map<std::string, Json> esperados;
  for (const auto& f : manifesto["fotos"]) esperados[f["original"]["sha256"]] = f["numero_identificacao"];
  EXPECT_EQ(originaisDoOutro(), esperados);
  auto estado = noOutro("GET", "/publicacao/" + aqui["id"].dump()).corpo;
  EXPECT_EQ(estado["fase"], "concluida");
  EXPECT_EQ(estado["link_publico"], manifesto["link_publico"]);
  EXPECT_EQ(estado["categoria_web"], "CORRIDA_RUA");
  // After the import the earlier order points to the imported session and to one of its photos,
  // which then counts as sold.
  auto pedido = noOutro("GET", "/pedidos/").corpo[0];
  EXPECT_EQ(pedido["ensaio_id"], aqui["id"]);
  EXPECT_FALSE(pedido["itens"][0]["foto_id"].is_null());
  EXPECT_EQ(noOutro("GET", "/pedidos/ensaio/" + aqui["id"].dump()).corpo["fotos_vendidas"].size(), 1u);

  // Once imported, the gallery leaves the cloud list, a second import is refused with 409, and the
  // session's own computer gets no warning about another one.
  EXPECT_TRUE(noOutro("GET", "/nuvem/ensaios").corpo.empty());
  EXPECT_EQ(noOutro("POST", "/nuvem/ensaios/" + std::to_string(galeria) + "/importacao").status, 409);
  EXPECT_EQ(noOutro("GET", "/nuvem/ensaios/" + aqui["id"].dump() + "/aviso").corpo["outro_computador"], false);

  // Published again from here (the proofs came marked): the first computer is told. The platform stamps a
  // publication to the second, and "later" needs a later second than the first computer's own publication.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // Republished from the second computer, then polled up to about 30 s until the publication is
  // done.
  auto republicar = noOutro("POST", "/publicacao/" + aqui["id"].dump(), Json{{"categoria_web", "CORRIDA_RUA"}});
  ASSERT_EQ(republicar.status, 200) << republicar.texto;
  for (int i = 0; i < 300 && noOutro("GET", "/publicacao/" + aqui["id"].dump()).corpo["fase"] != "concluida"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Photo ids on the platform stay the same after republishing, so orders keep pointing to the
  // right photos.
  auto idsDasFotos = [](const Json& galeriaJson) {
    std::set<std::int64_t> ids;
    for (const auto& f : galeriaJson["fotos"]) ids.insert(f["foto_id"].get<std::int64_t>());
    return ids;
  };
  EXPECT_EQ(idsDasFotos(galeriaNaPlataforma(galeria)), idsDasFotos(manifesto)) << "the orders' photo ids stay the same";
  // The first computer is now warned that another computer published its session, named as the
  // platform's gallery names it. The publication overview carries the same flag.
  auto aviso = pedir("GET", "/nuvem/ensaios/" + std::to_string(id) + "/aviso").corpo;
  EXPECT_EQ(aviso["outro_computador"], true);
  EXPECT_EQ(aviso["computador"], galeriaNaPlataforma(galeria)["computador"]);
  EXPECT_FALSE(pedir("GET", "/publicacao/situacoes").corpo["ensaios"][std::to_string(id)]["outro_computador"].is_null());
}

TEST_F(NuvemTest, RecusaArquivoDivergenteERetomaDownloadInterrompido) {
  auto galeria = publicado(ensaioComFotos("entrega", 2, false), "OUTRO");
  auto manifesto = galeriaNaPlataforma(galeria);
  auto primeira = manifesto["fotos"][0], segunda = manifesto["fotos"][1];

  // The platform's copy of the first original goes bad (same size, other bytes).
  auto guardado = arquivoNaPlataforma(primeira["original"]["sha256"]);
  // The original is read whole so it can be restored byte for byte later.
  std::string bytes;
  {
    std::ifstream entrada(guardado, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(entrada), {});
  }
  std::string estragado = bytes;
  // XOR with 0x5a changes the middle byte and keeps the file size, so only the SHA-256 check can
  // catch it.
  estragado[estragado.size() / 2] ^= 0x5a;
  std::ofstream(guardado, std::ios::binary) << estragado;
  ASSERT_EQ(noOutro("POST", "/nuvem/ensaios/" + std::to_string(galeria) + "/importacao").status, 200);
  auto fim = esperarImportacao(galeria);
  // The error names the SHA-256 check, no session is created, and the cloud listing shows the
  // failed import.
  EXPECT_EQ(fim["fase"], "erro");
  EXPECT_NE(fim["erro"].get<std::string>().find("SHA-256"), std::string::npos) << fim;
  EXPECT_TRUE(ensaioDoOutro().is_null()) << "nothing is created from an unverified download";
  EXPECT_EQ(noOutro("GET", "/nuvem/ensaios").corpo[0]["importacao"]["fase"], "erro");

  // Repaired, and with the first half of the second original left by an interrupted download: the retry
  // takes the rest and the session comes complete.
  std::ofstream(guardado, std::ios::binary) << bytes;
  // The second original's bytes, used to build a half-finished download.
  auto segundoGuardado = arquivoNaPlataforma(segunda["original"]["sha256"]);
  std::string inteiro;
  {
    std::ifstream entrada(segundoGuardado, std::ios::binary);
    inteiro.assign(std::istreambuf_iterator<char>(entrada), {});
  }
  // A partial download sits in the account folder under nuvem/<gallery>/<photo id>/ with the file
  // name plus ".parte".
  auto parte = pastaContaOutro() / "nuvem" / std::to_string(galeria) / segunda["id"].dump() /
               (segunda["nome_arquivo"].get<std::string>() + ".parte");
  fs::create_directories(parte.parent_path());
  std::ofstream(parte, std::ios::binary) << inteiro.substr(0, inteiro.size() / 2);
  ASSERT_EQ(noOutro("POST", "/nuvem/ensaios/" + std::to_string(galeria) + "/importacao").status, 200);
  fim = esperarImportacao(galeria);
  // The retry finishes from the partial file and removes it; both originals arrive with the right
  // hashes.
  ASSERT_EQ(fim["fase"], "concluida") << fim;
  EXPECT_FALSE(fs::exists(parte));
  auto originais = originaisDoOutro();
  EXPECT_EQ(originais.size(), 2u);
  EXPECT_TRUE(originais.contains(primeira["original"]["sha256"]));
  EXPECT_TRUE(originais.contains(segunda["original"]["sha256"]));
  // The imported session keeps the platform's access code.
  EXPECT_EQ(noOutro("GET", "/publicacao/" + ensaioDoOutro()["id"].dump()).corpo["codigo_acesso"], manifesto["codigo_acesso"]);
}

TEST_F(NuvemTest, ImportacaoInterrompidaPeloFechamentoViraErroETentarDeNovoConclui) {
  auto galeria = publicado(ensaioComFotos("entrega", 4, false), "OUTRO");
  ASSERT_EQ(noOutro("POST", "/nuvem/ensaios/" + std::to_string(galeria) + "/importacao").status, 200);
  // Killing the process mid-download leaves the import unfinished. After the restart it must show
  // as an error that mentions the interruption, with no session created.
  outro_->matar();  // the program closed in the middle of the download
  outro_->iniciar();
  // Signs in again on the restarted backend before querying it.
  tokenOutro_ = outro_->entrar("ana@estudio.test", "senha-forte-123").corpo.value("access_token", "");
  auto estado = noOutro("GET", "/nuvem/ensaios/" + std::to_string(galeria) + "/importacao").corpo;
  EXPECT_EQ(estado["fase"], "erro");
  EXPECT_NE(estado["erro"].get<std::string>().find("interrompido"), std::string::npos) << estado;
  EXPECT_TRUE(ensaioDoOutro().is_null());
  // A retry after the interruption completes with all 4 originals.
  ASSERT_EQ(noOutro("POST", "/nuvem/ensaios/" + std::to_string(galeria) + "/importacao").status, 200);
  EXPECT_EQ(esperarImportacao(galeria)["fase"], "concluida");
  EXPECT_EQ(originaisDoOutro().size(), 4u);
}

TEST_F(NuvemTest, GaleriaDeOutraContaNaoExisteAqui) {
  // A gallery made under another account on the same platform.
  vitrine_->criarConta("bia@estudio.test", "senha-forte-123", "Bia");
  httplib::Client cliente(vitrine_->url());
  auto login = cliente.Post("/api/v1/auth/login", Json{{"email", "bia@estudio.test"}, {"senha", "senha-forte-123"}}.dump(),
                            "application/json");
  std::string token = Json::parse(login->body)["token"];
  auto criada = cliente.Post("/api/v1/galerias", {{"Authorization", "Bearer " + token}}, "{}", "application/json");
  ASSERT_EQ(criada->status, 201);
  auto deBia = Json::parse(criada->body)["id"].dump();
  // Ana's second computer gets 404 for Bia's gallery and no import phase for it, the same answer
  // as for an id that does not exist.
  EXPECT_EQ(noOutro("POST", "/nuvem/ensaios/" + deBia + "/importacao").status, 404);
  EXPECT_TRUE(noOutro("GET", "/nuvem/ensaios/" + deBia + "/importacao").corpo["fase"].is_null());
  EXPECT_EQ(noOutro("POST", "/nuvem/ensaios/999999/importacao").status, 404);
}

}  // namespace
}  // namespace teste
