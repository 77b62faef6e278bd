// The rules every endpoint shares: health, Host check, bearer token, JSON error bodies.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "estudio_com_sessao.hpp"
#include "processo_teste.hpp"

using namespace teste;

namespace {

class ServidorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta_ = new PastaTemporaria();
    // Nothing listens on this address: the platform is "unreachable" for the whole suite.
    urlPlataforma_ = "http://127.0.0.1:" + std::to_string(portaLivre());
    backend_ = new BackendTeste(pasta_->caminho, urlPlataforma_);
  }
  static void TearDownTestSuite() {
    delete backend_;
    delete pasta_;
  }

  static void esperarErro(const Resposta& r, int status, const std::string& codigo) {
    EXPECT_EQ(r.status, status) << r.texto;
    ASSERT_TRUE(r.corpo.is_object()) << r.texto;
    EXPECT_EQ(r.corpo.value("codigo", ""), codigo) << r.texto;
    EXPECT_FALSE(r.corpo.value("detail", "").empty()) << r.texto;
  }

  static PastaTemporaria* pasta_;
  static BackendTeste* backend_;
  static inline std::string urlPlataforma_;
};

PastaTemporaria* ServidorTest::pasta_ = nullptr;
BackendTeste* ServidorTest::backend_ = nullptr;

}  // namespace

TEST_F(ServidorTest, SaudeRespondeSemTokenComAPlataformaEmUso) {
  auto r = backend_->pedir("GET", "/health");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.corpo, (Json{{"status", "ok"}, {"plataforma_url", urlPlataforma_}}));
}

TEST_F(ServidorTest, HostAlheioERecusadoAntesDeTudo) {
  const std::string porta = std::to_string(backend_->porta());
  for (const std::string& host : {std::string("evil.example:") + porta, std::string("127.0.0.1:1"),
                                  "localhost.evil.example:" + porta, std::string("127.0.0.1"), std::string("")}) {
    SCOPED_TRACE(host);
    esperarErro(backend_->pedir("GET", "/health", {}, {}, {{"Host", host}}), 403, "host_recusado");
    esperarErro(backend_->pedir("POST", "/auth/login", {}, R"({"email":"a@b.c","senha":"x"})", {{"Host", host}}),
                403, "host_recusado");
  }
  auto local = backend_->pedir("GET", "/health", {}, {}, {{"Host", "LocalHost:" + porta}});
  EXPECT_EQ(local.status, 200);
}

TEST_F(ServidorTest, SemTokenValidoTudoAlemDeSaudeELoginE401) {
  const std::vector<std::pair<std::string, std::string>> rotas{
      {"GET", "/auth/me"}, {"GET", "/estudio/"}, {"PUT", "/estudio/"}, {"GET", "/rota/que/nao/existe"},
      {"DELETE", "/health"}};
  const std::vector<httplib::Headers> credenciais{
      {},
      {{"Authorization", "Bearer " + std::string(64, 'a')}},
      {{"Authorization", "Bearer"}},
      {{"Authorization", "Basic dXN1YXJpbzpzZW5oYQ=="}},
      {{"Authorization", "Bearer  com espaço"}},
  };
  for (const auto& [metodo, caminho] : rotas) {
    for (const auto& cabecalhos : credenciais) {
      SCOPED_TRACE(metodo + " " + caminho + " " + (cabecalhos.empty() ? "" : cabecalhos.begin()->second));
      esperarErro(backend_->pedir(metodo, caminho, {}, metodo == "PUT" ? std::optional<std::string>("{}") : std::nullopt,
                                  cabecalhos),
                  401, "nao_autenticado");
    }
  }
}

TEST_F(ServidorTest, CorpoRuimNoLoginE4xxComDetail) {
  struct Caso {
    std::string corpo;
    int status;
    std::string codigo;
  };
  const std::vector<Caso> casos{
      {"{\"email\": ", 400, "json_invalido"},
      {"\"texto\"", 400, "json_invalido"},
      {"[]", 400, "json_invalido"},
      {"{}", 422, "campo_invalido"},
      {R"({"email": 42, "senha": "x"})", 422, "campo_invalido"},
      {R"({"email": "a@b.c", "senha": ["x"]})", 422, "campo_invalido"},
      {R"({"email": "a@b.c", "senha": ""})", 422, "campo_invalido"},
      {R"({"email": "   ", "senha": "x"})", 422, "campo_invalido"},
      {"{\"email\": \"a@b.c\", \"senha\": \"" + std::string(3 * 1024 * 1024, 'x') + "\"}", 413,
       "corpo_grande_demais"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.corpo.substr(0, 60));
    esperarErro(backend_->pedir("POST", "/auth/login", {}, caso.corpo), caso.status, caso.codigo);
  }
  // The server is still there after all of it.
  EXPECT_EQ(backend_->pedir("GET", "/health").status, 200);
}

// A host that dies without closing its window (killed, display gone) must not leave its backend holding the
// port: the backend notices it was orphaned and stops by itself.
TEST(ServidorOrfao, ParaQuandoOProcessoQueOIniciouMorre) {
  PastaTemporaria pasta;
  const int porta = portaLivre();
  const std::string lancador = "\"" ESTUDIX_BACKEND_EXE "\" & sleep 60";
  Processo pai("/bin/sh", {"-c", lancador},
               {{"XDG_DATA_HOME", pasta.caminho.string()}, {"ESTUDIX_PORTA", std::to_string(porta)}});
  ASSERT_TRUE(esperarSaude(porta));
  pai.terminar(SIGKILL);

  httplib::Client cliente("127.0.0.1", porta);
  cliente.set_connection_timeout(1);
  bool parou = false;
  for (int i = 0; i < 50 && !parou; ++i) {
    parou = !cliente.Get("/health", {{"Host", "127.0.0.1:" + std::to_string(porta)}});
    if (!parou) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(parou) << "o backend continuou ouvindo depois que o processo pai morreu";
}

TEST_F(ServidorTest, SegundoBackendNaPortaTomadaSaiComAMensagem) {
  PastaTemporaria outra;
  Processo segundo(ESTUDIX_BACKEND_EXE, {},
                   {{"XDG_DATA_HOME", outra.caminho.string()},
                    {"ESTUDIX_PORTA", std::to_string(backend_->porta())},
                    {"DBUS_SESSION_BUS_ADDRESS", ""}});
  EXPECT_NE(segundo.esperar(), 0);
  std::ifstream registro(outra.caminho / "Estudix" / "logs" / "backend.log");
  std::string texto((std::istreambuf_iterator<char>(registro)), std::istreambuf_iterator<char>());
  EXPECT_NE(texto.find("a porta já está em uso"), std::string::npos) << texto;
  EXPECT_EQ(backend_->pedir("GET", "/health").status, 200);
}

namespace {

// The peak resident memory of a process so far, in kB.
long picoDeMemoriaKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string linha;
  while (std::getline(status, linha)) {
    if (linha.rfind("VmHWM:", 0) == 0) return std::stol(linha.substr(6));
  }
  return -1;
}

}  // namespace

TEST_F(ServidorTest, CorpoDeColchetesAninhadosERecusadoSemGastarMemoria) {
  const long antes = picoDeMemoriaKb(backend_->pid());
  for (const std::string& abre : {"[", "{\"a\":"}) {
    std::string corpo;
    while (corpo.size() + abre.size() < 2 * 1024 * 1024 - 16) corpo += abre;
    esperarErro(backend_->pedir("POST", "/auth/login", {}, corpo), 400, "json_invalido");
  }
  EXPECT_LT(picoDeMemoriaKb(backend_->pid()) - antes, 10 * 1024);
  // Deep enough for any real record, and brackets inside texts do not count.
  const std::string senha = std::string(100, '[');
  esperarErro(backend_->pedir("POST", "/auth/login", {}, R"({"email":"a@b.c","senha":")" + senha + R"(","x":[[[{}]]]})"),
              503, "primeiro_login_requer_internet");
}

TEST_F(ServidorTest, CorpoPrecisaSerDeclaradoJsonMasPostSemCorpoPassa) {
  const std::string corpo = R"({"email":"a@b.c","senha":"x"})";
  for (const std::string& tipo : {"text/plain", "application/x-www-form-urlencoded", "multipart/form-data; boundary=x",
                                  "application/jsonx", ""}) {
    SCOPED_TRACE(tipo);
    httplib::Client cliente("127.0.0.1", backend_->porta());
    auto r = cliente.Post("/auth/login", corpo, tipo.c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 415) << r->body;
    EXPECT_EQ(Json::parse(r->body).value("codigo", ""), "tipo_de_conteudo_invalido");
  }
  esperarErro(backend_->pedir("POST", "/auth/login", {}, corpo, {{"Content-Type", "Application/JSON; charset=utf-8"}}),
              503, "primeiro_login_requer_internet");
  // A bodiless POST declares nothing and reaches its handler.
  esperarErro(backend_->pedir("POST", "/auth/login"), 400, "json_invalido");
}

// The route takes the session its guard resolved a moment before on the same thread: on one kept-alive
// connection (one thread), tokens of two accounts, a wrong one and none must each get their own answer.
class UmaConexaoDuasContas : public EstudioComSessao {};

TEST_F(UmaConexaoDuasContas, CadaPedidoFicaComASessaoDoProprioToken) {
  plataforma_.conta("bia@luz.test", "senha-da-bia", 2, "Bia");
  const auto bia = backend_->entrar("bia@luz.test", "senha-da-bia");
  ASSERT_EQ(bia.status, 200) << bia.texto;
  const std::string tokenBia = bia.corpo.value("access_token", "");

  httplib::Client cliente("127.0.0.1", backend_->porta());
  cliente.set_keep_alive(true);
  const auto eu = [&](const std::optional<std::string>& token) {
    httplib::Headers cabecalhos;
    if (token) cabecalhos.emplace("Authorization", "Bearer " + *token);
    auto r = cliente.Get("/auth/me", cabecalhos);
    if (!r) return std::string("sem resposta");
    return r->status == 200 ? Json::parse(r->body).value("email", "") : std::to_string(r->status);
  };
  const std::vector<std::pair<std::optional<std::string>, std::string>> pedidos = {
      {token_, "ana@luz.test"}, {tokenBia, "bia@luz.test"}, {std::string(64, 'f'), "401"},
      {token_, "ana@luz.test"}, {std::nullopt, "401"},       {tokenBia, "bia@luz.test"},
      {token_, "ana@luz.test"},
  };
  for (const auto& [token, esperado] : pedidos) EXPECT_EQ(eu(token), esperado);
}
