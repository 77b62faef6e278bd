// How the platform takes connections, over raw sockets against the real executable: a request head has a
// deadline however slowly it trickles, a thousand such sockets do not stop /health, and what a connection sends
// after one request (pipelined requests, kept-alive reuse) is not lost.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "processo_vitrine.hpp"
#include "servidor/portaria.hpp"

namespace estudix::vitrine::teste {
namespace {

using Relogio = std::chrono::steady_clock;
using namespace std::chrono_literals;

int conectar(int porta) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_port = htons(static_cast<uint16_t>(porta));
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

void enviar(int fd, std::string_view dados) {
  while (!dados.empty()) {
    ssize_t n = send(fd, dados.data(), dados.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    dados.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Everything the server sends until it closes the connection or `prazo` passes.
struct Recebido {
  std::string dados;
  bool fechou = false;
};

Recebido receberAte(int fd, std::chrono::milliseconds prazo) {
  Recebido recebido;
  const auto fim = Relogio::now() + prazo;
  char bloco[4096];
  while (Relogio::now() < fim) {
    pollfd p{fd, POLLIN, 0};
    auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
    if (poll(&p, 1, static_cast<int>(std::max<long long>(resta, 1))) <= 0) continue;
    ssize_t n = recv(fd, bloco, sizeof bloco, 0);
    if (n <= 0) {
      recebido.fechou = true;
      break;
    }
    recebido.dados.append(bloco, static_cast<std::size_t>(n));
  }
  return recebido;
}

// Whether the answers' status lines appear in this order (and no other answer with a listed one).
bool respostasEmOrdem(const std::string& dados, const std::vector<std::string>& linhas) {
  std::size_t de = 0;
  for (const auto& linha : linhas) {
    de = dados.find(linha, de);
    if (de == std::string::npos) return false;
    de += linha.size();
  }
  return dados.find("HTTP/1.1 ", de) == std::string::npos;
}

int threadsDoProcesso(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string linha;
  while (std::getline(status, linha)) {
    if (linha.starts_with("Threads:")) return std::stoi(linha.substr(8));
  }
  return -1;
}

// Each case is what a client sends on one new connection, and the answers it must get, in order, before the
// server closes the connection (or, with `fecha` false, while it stays open).
struct Caso {
  const char* nome;
  std::vector<std::string> partes;  // sent 200 ms apart
  std::vector<std::string> respostas;
  bool fecha;
};

TEST(ConexoesDaVitrine, CabecalhosComPrazoTamanhoEConexaoReaproveitada) {
  VitrineEmTeste vitrine({"--prazo-cabecalho", "1"});
  const std::string saude = "GET /health HTTP/1.1\r\nHost: v\r\n\r\n";
  const std::string ok = "HTTP/1.1 200";
  const std::vector<Caso> casos{
      {"cabeçalho inteiro", {saude}, {ok}, false},
      {"cabeçalho em pedaços dentro do prazo", {"GET /hea", "lth HTTP/1.1\r\nHo", "st: v\r\n\r\n"}, {ok}, false},
      {"duas requisições num envio só", {saude + saude}, {ok, ok}, false},
      {"a segunda começa junto com o corpo da primeira",
       {"POST /health HTTP/1.1\r\nHost: v\r\nContent-Length: 3\r\n\r\nabc" + saude.substr(0, 10), saude.substr(10)},
       {"HTTP/1.1 404", ok}, false},
      {"pedido de fechar", {"GET /health HTTP/1.1\r\nHost: v\r\nConnection: close\r\n\r\n"}, {ok}, true},
      {"corpo grande demais recusado antes de lido",
       {"POST /api/v1/auth/login HTTP/1.1\r\nHost: v\r\nContent-Length: 900000000\r\n\r\n"}, {"HTTP/1.1 413"}, true},
      {"linha de cabeçalho que a biblioteca recusa: nada depois dela é lido como requisição",
       {"GET /health HTTP/1.1\r\nX-Longa: " + std::string(9000, 'a') + "\r\n\r\n" + saude}, {"HTTP/1.1 400"}, true},
      {"cabeçalho grande demais", {"GET /health HTTP/1.1\r\nX-Grande: " + std::string(40 * 1024, 'a') + "\r\n\r\n"},
       {"HTTP/1.1 431"}, true},
      {"cabeçalho que não termina", {"GET /health HTTP/1.1\r\nHost: v\r\n"}, {"HTTP/1.1 408"}, true},
      {"conexão que não manda nada", {}, {}, true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    int fd = conectar(vitrine.servidor.porta());
    ASSERT_GE(fd, 0);
    for (std::size_t i = 0; i < caso.partes.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(200ms);
      enviar(fd, caso.partes[i]);
    }
    auto recebido = receberAte(fd, caso.fecha ? 3000ms : 600ms);
    close(fd);
    EXPECT_EQ(recebido.fechou, caso.fecha) << recebido.dados.substr(0, 300);
    EXPECT_TRUE(respostasEmOrdem(recebido.dados, caso.respostas)) << recebido.dados.substr(0, 300);
    if (caso.respostas.empty()) EXPECT_EQ(recebido.dados, "");
  }

  // A kept-alive connection is served again after a pause, and then has the usual deadline for its next head.
  int fd = conectar(vitrine.servidor.porta());
  enviar(fd, saude);
  EXPECT_TRUE(receberAte(fd, 300ms).dados.starts_with("HTTP/1.1 200"));
  std::this_thread::sleep_for(1500ms);
  enviar(fd, saude);
  EXPECT_TRUE(receberAte(fd, 300ms).dados.starts_with("HTTP/1.1 200"));
  enviar(fd, "GET /health HTTP/1.1\r\n");
  auto ultimo = receberAte(fd, 3000ms);
  EXPECT_TRUE(ultimo.fechou && ultimo.dados.starts_with("HTTP/1.1 408")) << ultimo.dados;
  close(fd);
}

// A thousand sockets that send one byte of a head every 100 ms, never finishing it: /health still answers at
// once, the process keeps a handful of threads, and every one of them is closed at its deadline (2 s here).
TEST(ConexoesDaVitrine, MilConexoesGotejandoNaoParamAVitrine) {
  if (noPostgresql()) GTEST_SKIP() << "o caminho das conexões é o mesmo nos dois bancos";
  constexpr int kConexoes = 1000;
  if (elevarLimiteArquivos() < kConexoes + 100) GTEST_SKIP() << "limite de arquivos abertos baixo demais";
  VitrineEmTeste vitrine({"--prazo-cabecalho", "2"});
  auto cliente = vitrine.servidor.cliente();
  cliente.set_read_timeout(5, 0);

  struct Lenta {
    int fd;
    Relogio::time_point aberta;
    std::optional<Relogio::time_point> fechada;
    std::string recebido;
  };
  std::vector<Lenta> lentas;
  for (int i = 0; i < kConexoes; ++i) {
    int fd = conectar(vitrine.servidor.porta());
    ASSERT_GE(fd, 0) << "conexão " << i;
    lentas.push_back({fd, Relogio::now(), std::nullopt, {}});
  }
  const std::string cabecalho = "GET /health HTTP/1.1\r\nHost: v\r\nX-Lento: ";
  std::chrono::milliseconds piorSaude{0};
  int consultas = 0;
  int maxThreads = 0;
  const auto fim = Relogio::now() + 10s;
  for (std::size_t passo = 0; Relogio::now() < fim; ++passo) {
    std::size_t abertas = 0;
    std::vector<pollfd> vigiadas;
    for (auto& lenta : lentas) {
      if (lenta.fechada) continue;
      ++abertas;
      const char byte = passo < cabecalho.size() ? cabecalho[passo] : 'a';
      send(lenta.fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      vigiadas.push_back({lenta.fd, POLLIN, 0});
    }
    if (abertas == 0) break;
    const auto antes = Relogio::now();
    auto resposta = cliente.Get("/health");
    const auto levou = std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - antes);
    ASSERT_TRUE(resposta) << "a vitrine não respondeu /health com " << abertas << " conexões lentas";
    EXPECT_EQ(resposta->status, 200);
    piorSaude = std::max(piorSaude, levou);
    ++consultas;
    maxThreads = std::max(maxThreads, threadsDoProcesso(vitrine.servidor.pid()));

    poll(vigiadas.data(), vigiadas.size(), 100);
    for (auto& lenta : lentas) {
      if (lenta.fechada) continue;
      char bloco[512];
      ssize_t n = recv(lenta.fd, bloco, sizeof bloco, MSG_DONTWAIT);
      if (n > 0) lenta.recebido.append(bloco, static_cast<std::size_t>(n));
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) lenta.fechada = Relogio::now();
    }
  }

  int fechadasNoPrazo = 0;
  int com408 = 0;
  for (auto& lenta : lentas) {
    close(lenta.fd);
    if (!lenta.fechada) continue;
    const auto viveu = *lenta.fechada - lenta.aberta;
    fechadasNoPrazo += viveu >= 1900ms && viveu <= 5s;
    com408 += lenta.recebido.starts_with("HTTP/1.1 408");
    if (!lenta.recebido.empty()) EXPECT_TRUE(lenta.recebido.starts_with("HTTP/1.1 408")) << lenta.recebido;
  }
  std::cout << "[ medida  ] " << consultas << " consultas a /health, a pior em " << piorSaude.count() << " ms; "
            << fechadasNoPrazo << " de " << kConexoes << " lentas fechadas no prazo, " << com408
            << " com 408; no máximo " << maxThreads << " threads\n";
  EXPECT_LT(piorSaude, 1000ms);
  EXPECT_EQ(fechadasNoPrazo, kConexoes);
  // The answer is best effort (a byte arriving as the socket closes turns the close into a reset), but it is
  // the rule.
  EXPECT_GT(com408, kConexoes / 2);
  EXPECT_LT(maxThreads, 100);
}

}  // namespace
}  // namespace estudix::vitrine::teste
