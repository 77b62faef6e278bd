// The JSON API over real HTTP against the real executable.

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "banco/banco.hpp"
#include "processo_vitrine.hpp"

namespace estudix::vitrine::teste {
namespace {

using Json = nlohmann::json;

constexpr const char* kEmail = "ana@estudio.com.br";
constexpr const char* kSenha = "fotos de domingo";

class ApiDaVitrine : public ::testing::Test {
 protected:
  // The account is created through the executable's own command on the running server's data
  // folder, so every test starts with exactly one known account.
  void SetUp() override { criarContaPorComando(vitrine.pasta.caminho(), kEmail, kSenha, "Ana Lima Fotografia"); }

  httplib::Result entrar(const std::string& email, const std::string& senha) {
    return cliente.Post("/api/v1/auth/login", Json{{"email", email}, {"senha", senha}}.dump(), "application/json");
  }

  httplib::Result conta(const std::string& autorizacao) {
    return cliente.Get("/api/v1/conta", {{"Authorization", autorizacao}});
  }

  // Every error body must have a machine code and a non-empty detail; a failed ASSERT here ends
  // only this helper, not the calling test.
  static void esperarErro(const httplib::Result& resposta, int status, const std::string& codigo) {
    ASSERT_TRUE(resposta);
    EXPECT_EQ(resposta->status, status) << resposta->body;
    auto corpo = Json::parse(resposta->body);
    EXPECT_EQ(corpo.at("codigo"), codigo);
    EXPECT_TRUE(corpo.at("detail").is_string() && !corpo.at("detail").get<std::string>().empty());
  }

  // Declared before cliente so that, by member initialisation order, the client is built from a
  // server that is already running.
  VitrineEmTeste vitrine;
  httplib::Client cliente = vitrine.servidor.cliente();
};

TEST_F(ApiDaVitrine, SaudeRespondeOk) {
  auto resposta = cliente.Get("/health");
  ASSERT_TRUE(resposta);
  EXPECT_EQ(resposta->status, 200);
  EXPECT_EQ(Json::parse(resposta->body), (Json{{"status", "ok"}}));
}

// A second process on the port already taken must exit non-zero with the pt-BR message, and the
// first server must still answer.
TEST_F(ApiDaVitrine, SegundaVitrineNaPortaTomadaSaiComAMensagem) {
  PastaTemporaria outra;
  auto saida = executarVitrine({"servir", "--porta", std::to_string(vitrine.servidor.porta()), "--dados",
                                outra.caminho().string()});
  EXPECT_NE(saida.codigo, 0);
  EXPECT_NE(saida.erro.find("a porta já está em uso"), std::string::npos) << saida.erro;
  EXPECT_TRUE(cliente.Get("/health"));
}

TEST_F(ApiDaVitrine, LoginDaTokenQueAbreAContaAteSair) {
  // The e-mail is matched ignoring case and surrounding blanks.
  auto login = entrar("  ANA@Estudio.com.br ", kSenha);
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 200) << login->body;
  auto corpo = Json::parse(login->body);
  std::string token = corpo.at("token");
  // Same length as the 64-hex-digit tokens the server issues.
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(corpo.at("perfil").at("email"), kEmail);
  EXPECT_EQ(corpo.at("perfil").at("nome"), "Ana Lima Fotografia");
  EXPECT_TRUE(corpo.at("perfil").at("id").is_number_integer());

  auto perfil = conta("Bearer " + token);
  ASSERT_TRUE(perfil);
  EXPECT_EQ(perfil->status, 200);
  EXPECT_EQ(Json::parse(perfil->body), corpo.at("perfil"));

  // Only a hash of the token is stored.
  auto guardados = abrirBancoDaPasta(vitrine.pasta.caminho());
  auto guardado = guardados->ler([](banco::Conexao& conexao) {
    auto consulta = conexao.preparar("SELECT hash FROM tokens");
    return consulta.proximaLinha() ? consulta.textoOuNulo(0) : std::nullopt;
  });
  ASSERT_TRUE(guardado);
  // This shows only that the token is not kept as plain text.
  EXPECT_NE(*guardado, token);

  auto sair = cliente.Post("/api/v1/auth/sair", {{"Authorization", "Bearer " + token}}, "", "application/json");
  ASSERT_TRUE(sair);
  EXPECT_EQ(sair->status, 200);
  // After logout the same token must be refused.
  esperarErro(conta("Bearer " + token), 401, "nao_autenticado");
}

TEST_F(ApiDaVitrine, ContaETokenSobrevivemAoServidorMorto) {
  auto login = entrar(kEmail, kSenha);
  ASSERT_TRUE(login);
  std::string token = Json::parse(login->body).at("token");
  // The process is killed without a clean shutdown; a new server on the same folder must still
  // accept the token, so both account and token were already on disk.
  vitrine.servidor.matar();

  ServidorEmTeste reiniciado(vitrine.pasta.caminho());
  auto perfil = reiniciado.cliente().Get("/api/v1/conta", {{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(perfil);
  EXPECT_EQ(perfil->status, 200);
  EXPECT_EQ(Json::parse(perfil->body).at("email"), kEmail);
}

TEST_F(ApiDaVitrine, CredenciaisErradasDao401SemDizerQualErrou) {
  // A wrong password and an unknown e-mail must give the same code and the same detail text, so
  // the reply never tells which one was wrong.
  for (const auto& [email, senha] : {std::pair{kEmail, "senha errada"}, std::pair{"outra@estudio.com", kSenha}}) {
    auto resposta = entrar(email, senha);
    esperarErro(resposta, 401, "credenciais_invalidas");
    EXPECT_EQ(Json::parse(resposta->body).at("detail"), "E-mail ou senha incorretos");
  }
}

TEST_F(ApiDaVitrine, ContaExigeTokenValido) {
  // No header value, a bare scheme, an empty token, another scheme, a well-shaped but unknown
  // token and SQL-like text must all end in the same 401.
  for (const std::string& autorizacao : std::vector<std::string>{"", "Bearer", "Bearer ", "Basic YW5hOnNlbmhh", "Bearer " + std::string(64, 'a'), "Bearer ' OR 1=1 --"}) {
    esperarErro(conta(autorizacao), 401, "nao_autenticado");
  }
  esperarErro(cliente.Get("/api/v1/conta"), 401, "nao_autenticado");
}

TEST_F(ApiDaVitrine, CorposMalformadosDao4xxComDetail) {
  auto postar = [&](const std::string& corpo) {
    return cliente.Post("/api/v1/auth/login", corpo, "application/json");
  };
  esperarErro(postar("{\"email\": "), 400, "json_invalido");
  esperarErro(postar(""), 400, "json_invalido");
  esperarErro(postar("[1, 2]"), 400, "json_invalido");
  esperarErro(postar(R"({"email": 5, "senha": "x"})"), 422, "campo_invalido");
  esperarErro(postar(R"({"email": "ana@x.com"})"), 422, "campo_invalido");
  esperarErro(postar(R"({"email": "ana@x.com", "senha": ["x"]})"), 422, "campo_invalido");
  // A 100,000-character field exceeds the body limit, so 413 comes before any field validation.
  esperarErro(postar(R"({"email": "ana@x.com", "senha": ")" + std::string(100'000, 'x') + "\"}"), 413,
              "corpo_grande_demais");
  esperarErro(cliente.Get("/api/v1/nada"), 404, "nao_encontrado");
}

TEST_F(ApiDaVitrine, MuitasFalhasBloqueiamOEmailComRetryAfter) {
  // Five failures lock the e-mail; after that even the correct password gets 429, with a
  // Retry-After between 1 and 900 seconds.
  for (int i = 0; i < 5; ++i) esperarErro(entrar(kEmail, "chute " + std::to_string(i)), 401, "credenciais_invalidas");

  auto bloqueado = entrar(kEmail, kSenha);  // even the right password waits
  esperarErro(bloqueado, 429, "muitas_tentativas");
  int segundos = std::stoi(bloqueado->get_header_value("Retry-After"));
  EXPECT_GT(segundos, 0);
  EXPECT_LE(segundos, 15 * 60);

  // Another account is not affected by this one's lock.
  criarContaPorComando(vitrine.pasta.caminho(), "bia@estudio.com", "outra senha boa", "Bia");
  auto outra = entrar("bia@estudio.com", "outra senha boa");
  ASSERT_TRUE(outra);
  EXPECT_EQ(outra->status, 200);
}

TEST_F(ApiDaVitrine, ChutesSimultaneosPassamSoAteOLimite) {
  struct Caso {
    bool mesmoEmail;
    int passam;
  };
  // With 100 concurrent logins, exactly 5 for one e-mail, and exactly 20 when the e-mails all
  // differ, may reach the password check; the second count shows a limit not tied to the e-mail,
  // and the exact totals require the counters to hold under concurrent requests.
  for (const auto& [mesmoEmail, passam] : {Caso{true, 5}, Caso{false, 20}}) {
    // A fresh server per case, so failures counted in the first case do not carry into the second.
    VitrineEmTeste nova;
    std::vector<std::thread> linhas;
    std::atomic<int> recusadas = 0, bloqueadas = 0;
    for (int i = 0; i < 100; ++i) {
      linhas.emplace_back([&, i] {
        std::string email = mesmoEmail ? kEmail : "conta" + std::to_string(i) + "@estudio.com";
        auto cliente = nova.servidor.cliente();
        cliente.set_read_timeout(60, 0);  // a hundred hashes queue behind the machine's cores
        auto resposta = cliente.Post(
            "/api/v1/auth/login", Json{{"email", email}, {"senha", "chute"}}.dump(), "application/json");
        if (resposta && resposta->status == 401) ++recusadas;
        if (resposta && resposta->status == 429) ++bloqueadas;
      });
    }
    for (auto& linha : linhas) linha.join();
    EXPECT_EQ(recusadas, passam) << (mesmoEmail ? "um e-mail" : "um endereço");
    EXPECT_EQ(bloqueadas, 100 - passam);
  }
}

TEST_F(ApiDaVitrine, LoginCertoZeraAsFalhasDoEmail) {
  // Four failures, one short of the lock; after the correct login, four more must still give 401
  // rather than reaching the lock.
  for (int i = 0; i < 4; ++i) entrar(kEmail, "chute");
  ASSERT_EQ(entrar(kEmail, kSenha)->status, 200);
  for (int i = 0; i < 4; ++i) esperarErro(entrar(kEmail, "chute"), 401, "credenciais_invalidas");
}

// A stop signal sent right after startup must end the process within the limit given to encerrar,
// ten times over on the same data folder.
TEST(ServidorDaVitrine, SinalDeParadaLogoAoSubirEncerra) {
  PastaTemporaria pasta;
  for (int rodada = 0; rodada < 10; ++rodada) {
    ServidorEmTeste servidor(pasta.caminho());
    EXPECT_TRUE(servidor.encerrar(5)) << "rodada " << rodada;
  }
}

}  // namespace
}  // namespace estudix::vitrine::teste
