// The order sync under faults, with the real platform and backend: the backend killed in the middle of a sync of
// 1,000 orders, and the platform stopped in the middle of one. Either way a later sync ends with every paid order,
// and its finance entry, stored exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "comum/banco.hpp"
#include "comum/hash_arquivo.hpp"
#include "imagem/fixtures.hpp"
#include "processo_teste.hpp"

namespace teste {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kEmail = "ana@estudio.test";
constexpr const char* kSenha = "senha-forte-123";
constexpr int kPedidos = 1000;

#ifdef ESTUDIX_VITRINE_EXE
constexpr const char* kVitrine = ESTUDIX_VITRINE_EXE;
#else
constexpr const char* kVitrine = "";
#endif

// Paid orders made by the platform's own command line, through the path a confirmed payment takes.
void simularPedidos(const fs::path& dados, int quantidade) {
  Processo comando(kVitrine, {"simular-pedidos", "--dados", dados.string(), "--email", kEmail, "--quantidade",
                              std::to_string(quantidade)},
                   {});
  ASSERT_EQ(comando.esperar(), 0);
}

// A published single-photo gallery of one photo, sent straight to the platform's API as the desktop does.
void publicarGaleria(const VitrineTeste& vitrine, const fs::path& pasta) {
  httplib::Client cliente(vitrine.url());
  auto login = cliente.Post("/api/v1/auth/login", Json{{"email", kEmail}, {"senha", kSenha}}.dump(), "application/json");
  ASSERT_TRUE(login && login->status == 200);
  const httplib::Headers auth{{"Authorization", "Bearer " + Json::parse(login->body).at("token").get<std::string>()}};
  fixtures::gravarJpeg(pasta / "f.jpg", fixtures::lisa(64, 48, fixtures::Rgb{20, 20, 20}));
  std::ifstream arquivo(pasta / "f.jpg", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(arquivo), {}};
  const Json declarado{{"sha256", *estudix::seguranca::sha256DoArquivo(pasta / "f.jpg")}, {"bytes", bytes.size()}};
  auto galeria = cliente.Post("/api/v1/galerias", auth, "{}", "application/json");
  ASSERT_TRUE(galeria && galeria->status < 300);
  const auto base = "/api/v1/galerias/" + std::to_string(Json::parse(galeria->body).at("id").get<int>()) + "/versoes";
  const Json versao{{"computador_id", "teste"}, {"computador", "Teste"}, {"titulo", "Corrida"}, {"categoria", "evento"},
                    {"categoria_web", "CORRIDA_RUA"}, {"modo_venda", "avulso"}, {"preco_foto_extra_centavos", 1500},
                    {"fotos", {{{"foto_id", 1}, {"nome_arquivo", "f.jpg"}, {"prova", declarado}, {"original", declarado}}}}};
  auto criada = cliente.Post(base, auth, versao.dump(), "application/json");
  ASSERT_TRUE(criada && criada->status < 300) << (criada ? criada->body : "sem resposta");
  auto envio = cliente.Put(base + "/1/arquivos/" + declarado.at("sha256").get<std::string>(), auth, bytes, "image/jpeg");
  ASSERT_TRUE(envio && envio->status < 300) << (envio ? envio->body : "sem resposta");
  auto confirmada = cliente.Post(base + "/1/confirmar", auth, "{}", "application/json");
  ASSERT_TRUE(confirmada && confirmada->status < 300) << (confirmada ? confirmada->body : "sem resposta");
}

class PedidosFalhas : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VitrineTeste::disponivel()) GTEST_SKIP() << "estudix-vitrine não faz parte desta construção";
    vitrine_ = std::make_unique<VitrineTeste>(dadosVitrine_.caminho);
    vitrine_->criarConta(kEmail, kSenha, "Ana Fotógrafa");
    ASSERT_NO_FATAL_FAILURE(publicarGaleria(*vitrine_, dadosVitrine_.caminho));
    ASSERT_NO_FATAL_FAILURE(simularPedidos(dadosVitrine_.caminho, kPedidos));
    backend_ = std::make_unique<BackendTeste>(dadosBackend_.caminho, vitrine_->url());
    entrar();
    ASSERT_EQ(backend_->pedir("GET", "/pedidos/", token_).status, 200);  // opens the studio's database
  }

  void entrar() {
    auto r = backend_->entrar(kEmail, kSenha);
    ASSERT_EQ(r.status, 200) << r.texto;
    token_ = r.corpo.value("access_token", "");
  }

  std::future<Resposta> sincronizarEmSegundoPlano() {
    return std::async(std::launch::async, [this] { return backend_->pedir("POST", "/pedidos/sincronizar", token_); });
  }

  fs::path bancoDoEstudio() const {
    for (const auto& item : fs::recursive_directory_iterator(dadosBackend_.caminho))
      if (item.path().filename() == "estudix.db") return item.path();
    throw std::runtime_error("banco do estúdio não encontrado");
  }

  std::int64_t contar(estudix::banco::Conexao& conexao, const std::string& sql) {
    auto consulta = conexao.preparar(sql);
    consulta.proximaLinha();
    return consulta.inteiro(0);
  }

  // Waits until the sync running now has committed its first page; answers how many orders are stored.
  std::int64_t esperarPrimeiraPagina() {
    estudix::banco::Conexao conexao(bancoDoEstudio());
    for (int i = 0; i < 30000; ++i) {
      if (auto n = contar(conexao, "SELECT COUNT(*) FROM pedidos"); n > 0) return n;
      std::this_thread::sleep_for(1ms);
    }
    return 0;
  }

  // Holds the studio database's write lock, as another writer would: the sync waits for it (busy timeout)
  // at its next page, which freezes the sync at a known point while the test breaks something.
  struct TravaDeEscrita {
    explicit TravaDeEscrita(const fs::path& banco) : conexao(banco) { conexao.executarScript("BEGIN IMMEDIATE"); }
    ~TravaDeEscrita() { conexao.executarScript("ROLLBACK"); }
    estudix::banco::Conexao conexao;
  };

  // Waits until the platform has answered `n` requests for the order feed (its log is written after each answer).
  bool esperarPaginasServidas(int n) {
    for (int i = 0; i < 1500; ++i) {
      std::ifstream log(dadosVitrine_.caminho / "vitrine.log");
      int servidas = 0;
      for (std::string linha; std::getline(log, linha);) servidas += linha.find("GET /api/v1/pedidos 200") != std::string::npos;
      if (servidas >= n) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  std::int64_t pedidosGuardados() {
    estudix::banco::Conexao conexao(bancoDoEstudio());
    return contar(conexao, "SELECT COUNT(*) FROM pedidos");
  }

  // Every paid order of the platform stored once, with one received entry each, and nothing else.
  void conferirExatamenteUmaVez(std::int64_t esperados) {
    estudix::banco::Conexao conexao(bancoDoEstudio());
    EXPECT_EQ(contar(conexao, "SELECT COUNT(*) FROM pedidos"), esperados);
    EXPECT_EQ(contar(conexao, "SELECT COUNT(DISTINCT plataforma_id) FROM pedidos"), esperados);
    EXPECT_EQ(contar(conexao, "SELECT COUNT(*) FROM itens_pedido"), esperados);
    EXPECT_EQ(contar(conexao, "SELECT COUNT(*) FROM lancamentos WHERE origem = 'vitrine' AND status = 'pago'"), esperados);
    EXPECT_EQ(contar(conexao, "SELECT COUNT(*) FROM pedidos p LEFT JOIN lancamentos l ON "
                              "l.pedido_plataforma = CAST(p.plataforma_id AS TEXT) WHERE l.id IS NULL"),
              0);
    EXPECT_EQ(contar(conexao, "SELECT cursor FROM sincronizacao_pedidos"), esperados);  // the feed's last position
  }

  PastaTemporaria dadosVitrine_, dadosBackend_;
  std::unique_ptr<VitrineTeste> vitrine_;
  std::unique_ptr<BackendTeste> backend_;
  std::string token_;
};

TEST_F(PedidosFalhas, BackendMortoNoMeioDaSincronizacaoRetomaSemDuplicar) {
  auto sincronizacao = sincronizarEmSegundoPlano();
  ASSERT_GT(esperarPrimeiraPagina(), 0);
  {
    TravaDeEscrita trava(bancoDoEstudio());  // the next page waits here
    backend_->matar();
  }
  sincronizacao.wait();
  // Killed in the middle: the pages committed stay whole, the rest is not there.
  const auto guardados = pedidosGuardados();
  ASSERT_GT(guardados, 0);
  ASSERT_LT(guardados, kPedidos) << "a sincronização terminou antes do SIGKILL";

  backend_->iniciar();
  entrar();
  auto retomada = backend_->pedir("POST", "/pedidos/sincronizar", token_);
  ASSERT_EQ(retomada.status, 200) << retomada.texto;
  EXPECT_TRUE(retomada.corpo.at("online").get<bool>());
  EXPECT_EQ(static_cast<std::int64_t>(retomada.corpo.at("novos").size()) + guardados, kPedidos);
  EXPECT_TRUE(backend_->pedir("POST", "/pedidos/sincronizar", token_).corpo.at("novos").empty());
  conferirExatamenteUmaVez(kPedidos);
}

TEST_F(PedidosFalhas, PlataformaParadaNoMeioNaoPerdeNada) {
  const int porta = vitrine_->porta();
  std::future<Resposta> sincronizacao;
  {
    // The first page is fetched and waits to be stored; the platform stops before the second is asked for.
    TravaDeEscrita trava(bancoDoEstudio());
    sincronizacao = sincronizarEmSegundoPlano();
    ASSERT_TRUE(esperarPaginasServidas(1));
    vitrine_->parar();
  }
  auto interrompida = sincronizacao.get();
  ASSERT_EQ(interrompida.status, 200) << interrompida.texto;
  ASSERT_FALSE(interrompida.corpo.at("online").get<bool>()) << "a sincronização terminou antes de a plataforma parar";
  const auto guardados = pedidosGuardados();
  EXPECT_GT(guardados, 0);
  EXPECT_LT(guardados, kPedidos);
  EXPECT_TRUE(interrompida.corpo.at("sincronizado_em").is_null());  // no sync has completed yet
  // What came before the stop is kept and shown as new once, not again.
  EXPECT_EQ(static_cast<std::int64_t>(interrompida.corpo.at("novos").size()), guardados);

  // Orders paid while the desktop could not reach the platform arrive with the next sync.
  ASSERT_NO_FATAL_FAILURE(simularPedidos(dadosVitrine_.caminho, 10));
  vitrine_ = std::make_unique<VitrineTeste>(dadosVitrine_.caminho, porta);
  auto seguinte = backend_->pedir("POST", "/pedidos/sincronizar", token_);
  ASSERT_EQ(seguinte.status, 200) << seguinte.texto;
  EXPECT_TRUE(seguinte.corpo.at("online").get<bool>());
  EXPECT_FALSE(seguinte.corpo.at("sincronizado_em").is_null());
  EXPECT_EQ(static_cast<std::int64_t>(seguinte.corpo.at("novos").size()) + guardados, kPedidos + 10);
  conferirExatamenteUmaVez(kPedidos + 10);
}

}  // namespace
}  // namespace teste
