// The listening rules both servers share: an exclusive port, idle or slow connections that hold up nobody,
// and kept-alive replies without the Nagle delay.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "comum/http_json.hpp"
#include "comum/servidor_http.hpp"

using namespace estudix::http;
using Relogio = std::chrono::steady_clock;

namespace {

class ServidorEmLinha {
 public:
  ServidorEmLinha() {
    prepararServidor(servidor_);
    servidor_.Get("/health",
                  [](const httplib::Request&, httplib::Response& res) { responderJson(res, {{"status", "ok"}}); });
    porta_ = abrirPorta(servidor_, "127.0.0.1", 0);
    linha_ = std::thread([this] { servidor_.listen_after_bind(); });
    // A stop() that comes before the loop has started is lost, and the join would wait forever.
    while (!servidor_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ServidorEmLinha() {
    servidor_.stop();
    linha_.join();
  }
  int porta() const { return porta_; }

 private:
  httplib::Server servidor_;
  std::thread linha_;
  int porta_ = 0;
};

int conectar(int porta) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_port = htons(static_cast<uint16_t>(porta));
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
  return s;
}

double milissegundosDesde(Relogio::time_point inicio) {
  return std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
}

}  // namespace

TEST(ServidorHttpTest, SegundoServidorNaPortaTomadaFalhaComPortaEmUso) {
  ServidorEmLinha primeiro;
  httplib::Server segundo;
  prepararServidor(segundo);
  try {
    abrirPorta(segundo, "127.0.0.1", primeiro.porta());
    FAIL() << "a porta tomada foi aceita";
  } catch (const PortaEmUso& erro) {
    EXPECT_NE(std::string(erro.what()).find("já está em uso"), std::string::npos) << erro.what();
  }
}

TEST(ServidorHttpTest, ConexoesOciosasELentasNaoAtrasamOsOutrosPedidos) {
  ServidorEmLinha servidor;
  std::vector<int> presas;
  for (int i = 0; i < 64; ++i) {
    int s = conectar(servidor.porta());
    // Half say nothing at all; half start a request and stop midway, as a slow client does.
    if (i % 2) ::send(s, "GET /health HTTP/1.1\r\nHo", 24, 0);
    presas.push_back(s);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  httplib::Client cliente("127.0.0.1", servidor.porta());
  auto inicio = Relogio::now();
  auto r = cliente.Get("/health");
  double ms = milissegundosDesde(inicio);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_LT(ms, 100.0);
  for (int s : presas) ::close(s);
}

TEST(ServidorHttpTest, DezPedidosNaMesmaConexaoNaoEsperamPeloAck) {
  ServidorEmLinha servidor;
  httplib::Client cliente("127.0.0.1", servidor.porta());
  cliente.set_keep_alive(true);
  ASSERT_TRUE(cliente.Get("/health"));
  auto inicio = Relogio::now();
  for (int i = 0; i < 10; ++i) {
    auto r = cliente.Get("/health");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
  }
  EXPECT_LT(milissegundosDesde(inicio), 50.0);
}
