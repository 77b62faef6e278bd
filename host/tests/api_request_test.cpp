/*
 * Tests api_request against a local httplib server whose catch-all handler records every request
 * and picks its answer by path. The fixture's chamar sends to that server's base, and ultimo and
 * quantos read what was recorded under the same mutex the handler uses. The retry tests pass their
 * own esperar, so waits are counted instead of slept. They point at a port with nothing listening,
 * a server started during the waits, or a raw socket that accepts and closes.
 */
#include "ponte/api_request.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "servidor_teste.h"

using namespace estudix::ponte;
using json = nlohmann::json;

namespace {

// One recorded request. The tem_ flags separate a header sent empty from a header not sent at all.
struct PedidoRecebido {
  std::string metodo;
  std::string caminho;
  std::string corpo;
  bool tem_autorizacao = false;
  std::string autorizacao;
  bool tem_tipo = false;
  std::string tipo;
};

// Echoes nothing, records everything; the path decides the answer.
class BackendFalso : public testing::Test {
 protected:
  BackendFalso() {
    // Runs on the server's threads, so the record is pushed under trava_ before the answer is
    // chosen.
    auto registrar = [this](const httplib::Request& pedido, httplib::Response& resposta) {
      {
        std::lock_guard trava(trava_);
        recebidos_.push_back({pedido.method, pedido.target, pedido.body, pedido.has_header("Authorization"),
                              pedido.get_header_value("Authorization"), pedido.has_header("Content-Type"),
                              pedido.get_header_value("Content-Type")});
      }
      // Each path gives one kind of answer: a JSON error with 404, an empty 204, a body that is
      // not JSON, and otherwise a JSON object whose keys are unsorted at several depths.
      if (pedido.path == "/nao-existe") {
        resposta.status = 404;
        resposta.set_content(R"({"detail":"Cliente não encontrado","codigo":"cliente_inexistente"})", "application/json");
      } else if (pedido.path == "/vazio") {
        resposta.status = 204;
      } else if (pedido.path == "/texto") {
        resposta.set_content("ok, mas não é JSON", "text/plain");
      } else {
        resposta.set_content(R"({"z":1,"a":{"y":[{"d":1,"c":2}],"b":null},"m":1.5})", "application/json");
      }
    };
    // One regex route matches every path, and it is registered for each of the five methods
    // api_request accepts.
    for (auto* rota : {"/.*"}) {
      servidor_.Get(rota, registrar);
      servidor_.Post(rota, registrar);
      servidor_.Put(rota, registrar);
      servidor_.Patch(rota, registrar);
      servidor_.Delete(rota, registrar);
    }
    servidor.emplace(servidor_);  // started only once every route is in place
  }

  ApiRequestOutput chamar(const std::string& metodo, const std::string& caminho,
                          std::optional<std::string> token = std::nullopt,
                          std::optional<json> corpo = std::nullopt) {
    // The token and body pass through unchanged; only the base address comes from the fixture.
    return api_request({metodo, caminho, std::move(token), std::move(corpo)}, {.base = servidor->base()});
  }
  PedidoRecebido ultimo() {
    std::lock_guard trava(trava_);
    return recebidos_.back();
  }
  size_t quantos() {
    std::lock_guard trava(trava_);
    return recebidos_.size();
  }

  std::mutex trava_;
  std::vector<PedidoRecebido> recebidos_;
  httplib::Server servidor_;
  // Declared after servidor_, so it is destroyed before the server it was built from.
  std::optional<ServidorDeTeste> servidor;
};

// A 404 with a JSON body comes back as a result, not an exception. A 204 and a text/plain body
// both give corpo null.
TEST_F(BackendFalso, ResolvesEveryStatusWithTheBodyDecodedOrNull) {
  const auto nao_existe = chamar("GET", "/nao-existe");
  EXPECT_EQ(nao_existe.status, 404);
  EXPECT_EQ(nao_existe.corpo["codigo"], "cliente_inexistente");
  EXPECT_EQ(nao_existe.para_json(),
            R"({"status":404,"corpo":{"codigo":"cliente_inexistente","detail":"Cliente não encontrado"}})");
  EXPECT_EQ(chamar("DELETE", "/vazio").para_json(), R"({"status":204,"corpo":null})");
  EXPECT_EQ(chamar("GET", "/texto").para_json(), R"({"status":200,"corpo":null})");
}

// Lower-case "post" is accepted. Both the body sent and the decoded answer have object keys sorted
// at every depth, while array order is kept.
TEST_F(BackendFalso, SortsObjectMembersAtEveryDepthBothWays) {
  const auto corpo = json::parse(R"({"nome":"Ana","ativo":true,"itens":[{"z":1,"a":2}],"n":{"y":1,"b":2}})");
  const auto resposta = chamar("post", "/clientes/", std::nullopt, corpo);
  EXPECT_EQ(ultimo().corpo, R"({"ativo":true,"itens":[{"a":2,"z":1}],"n":{"b":2,"y":1},"nome":"Ana"})");
  EXPECT_EQ(resposta.para_json(), R"({"status":200,"corpo":{"a":{"b":null,"y":[{"c":2,"d":1}]},"m":1.5,"z":1}})");
}

// With no token, no Authorization header is sent. With no body, neither a Content-Type nor a body
// is sent.
TEST_F(BackendFalso, SendsBearerAndJsonBodyOnlyWhenGiven) {
  chamar("POST", "/a");
  auto recebido = ultimo();
  EXPECT_FALSE(recebido.tem_autorizacao);
  EXPECT_FALSE(recebido.tem_tipo);
  EXPECT_TRUE(recebido.corpo.empty());
  EXPECT_EQ(recebido.metodo, "POST");

  // The mixed-case method is upper-cased and the query string stays in the target. The token
  // follows "Bearer " verbatim, inner space included.
  chamar("Get", "/a?x=1", "tok en", json{{"k", "v"}});
  recebido = ultimo();
  EXPECT_EQ(recebido.metodo, "GET");
  EXPECT_EQ(recebido.caminho, "/a?x=1");
  EXPECT_EQ(recebido.autorizacao, "Bearer tok en");
  EXPECT_EQ(recebido.tipo, "application/json");  // (the test server does not read GET bodies)

  // Unlike GET here, the DELETE body reaches the server and can be checked.
  chamar("delete", "/a", std::nullopt, json{{"k", "v"}});
  EXPECT_EQ(ultimo().metodo, "DELETE");
  EXPECT_EQ(ultimo().corpo, R"({"k":"v"})");

  // An empty token still sends the header, unlike a missing token.
  chamar("PATCH", "/a", "");
  recebido = ultimo();
  EXPECT_TRUE(recebido.tem_autorizacao);
  EXPECT_EQ(recebido.autorizacao, "Bearer");  // "Bearer " as sent; the server trims the trailing blank
}

// Each refusal names the method upper-cased. "straße" becomes STRASSE because ß upper-cases to two
// letters.
TEST_F(BackendFalso, RefusesMethodsAndRequestsThatCannotBeSent) {
  const std::vector<std::pair<std::string, std::string>> metodos{
      {"head", "Método HTTP não suportado: HEAD"},
      {"OPTIONS", "Método HTTP não suportado: OPTIONS"},
      {"trace", "Método HTTP não suportado: TRACE"},
      {"straße", "Método HTTP não suportado: STRASSE"},
  };
  for (const auto& [metodo, mensagem] : metodos) {
    try {
      chamar(metodo, "/a");
      ADD_FAILURE() << metodo;
    } catch (const FalhaDaPonte& falha) {
      EXPECT_EQ(std::string(falha.what()), mensagem);
    }
  }
  // A path without a leading slash and a token carrying CR LF are both refused with the same
  // message.
  for (const auto& [caminho, token] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"clientes", std::nullopt}, {"/a", "x\r\nX-Outro: 1"}}) {
    try {
      chamar("GET", caminho, token);
      ADD_FAILURE() << caminho;
    } catch (const FalhaDaPonte& falha) {
      EXPECT_EQ(std::string(falha.what()), "Requisição não pode ser repetida");
    }
  }
  // None of the refused calls reached the server.
  EXPECT_EQ(quantos(), 0u);
}

TEST(MetodoSuportado, UpperCasesWithFullUnicodeRulesBeforeMatching) {
  for (const auto* metodo : {"get", "Get", "GET", "delete", "pOsT", "put", "patch"}) {
    EXPECT_NO_THROW(metodo_suportado(metodo)) << metodo;
  }
  // The byte pair is U+017F, which full Unicode upper-casing maps to S, so the method is accepted
  // as POST.
  EXPECT_EQ(metodo_suportado("po\xC5\xBFt"), "POST");  // "ſ" (long s) upper-cases to "S"
}

// The test expects nothing to listen on the port porta_livre gives. Every attempt is refused, 40
// waits of 500 ms are recorded, and the final failure carries the backend-call prefix.
TEST(ApiRequestRetry, RetriesARefusedConnection40TimesHalfASecondApart) {
  std::vector<std::chrono::milliseconds> esperas;
  const int porta = porta_livre();
  OpcoesApiRequest opcoes{.base = "http://127.0.0.1:" + std::to_string(porta),
                          .esperar = [&](std::chrono::milliseconds espera) { esperas.push_back(espera); }};
  try {
    api_request({"GET", "/health", std::nullopt, std::nullopt}, opcoes);
    ADD_FAILURE();
  } catch (const FalhaDaPonte& falha) {
    EXPECT_EQ(std::string(falha.what()).rfind("Falha ao chamar o backend local: ", 0), 0u) << falha.what();
  }
  EXPECT_EQ(esperas, std::vector<std::chrono::milliseconds>(40, std::chrono::milliseconds(500)));
}

TEST(ApiRequestRetry, ReachesABackendThatStartsDuringTheRetries) {
  httplib::Server servidor;
  servidor.Get("/health", [](const httplib::Request&, httplib::Response& r) { r.set_content("{\"ok\":true}", "application/json"); });
  const int porta = porta_livre();
  std::thread thread;
  int esperas = 0;
  OpcoesApiRequest opcoes{.base = "http://127.0.0.1:" + std::to_string(porta),
                          .esperar = [&](std::chrono::milliseconds) {
                            // On the third wait the server binds the port, starts listening on its
                            // own thread, and the loop yields until it runs. The next attempt then
                            // succeeds, so exactly three waits are taken.
                            if (++esperas == 3) {
                              servidor.bind_to_port("127.0.0.1", porta);
                              thread = std::thread([&] { servidor.listen_after_bind(); });
                              while (!servidor.is_running()) std::this_thread::yield();
                            }
                          }};
  const auto resposta = api_request({"GET", "/health", std::nullopt, std::nullopt}, opcoes);
  EXPECT_EQ(resposta.para_json(), R"({"status":200,"corpo":{"ok":true}})");
  EXPECT_EQ(esperas, 3);
  servidor.stop();
  thread.join();
}

TEST(ApiRequestRetry, AConnectionClosedWithoutAnswerFailsAtOnce) {
  // Accepts and closes every connection: the connection was made, so there is no retry.
  const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port lets bind pick a free loopback port, which getsockname then reads back into
  // endereco.
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
  socklen_t tamanho = sizeof endereco;
  ::getsockname(escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  ::listen(escuta, 8);
  std::atomic<int> aceitas{0};
  // Accepts one connection, reads the request, and closes it without answering.
  std::thread fechador([&] {
    const int conexao = ::accept(escuta, nullptr, nullptr);
    ++aceitas;
    char lixo[4096];
    (void)!::read(conexao, lixo, sizeof lixo);
    ::close(conexao);
  });
  int esperas = 0;
  OpcoesApiRequest opcoes{.base = "http://127.0.0.1:" + std::to_string(ntohs(endereco.sin_port)),
                          .esperar = [&](std::chrono::milliseconds) { ++esperas; }};
  EXPECT_THROW(api_request({"GET", "/x", std::nullopt, std::nullopt}, opcoes), FalhaDaPonte);
  fechador.join();
  ::close(escuta);
  // No waits and a single accepted connection show that the failure was thrown without retrying.
  EXPECT_EQ(esperas, 0);
  EXPECT_EQ(aceitas, 1);
}

}  // namespace
