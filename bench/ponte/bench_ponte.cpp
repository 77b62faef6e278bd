// How much the api_request bridge adds to a request: the same local server is called directly with libcurl
// (a new handle per request, as a minimal client would) and through the bridge as the page reaches it (the
// page's message parsed, dispatched through the command table onto the worker pool, the reply serialised).
// Then 100 bridge calls at once to an endpoint that takes 200 ms, against one such call alone.
//
//   bench_ponte [chamadas=2000]

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ponte/comandos.h"
#include "ponte/comandos_host.h"

namespace {

using Relogio = std::chrono::steady_clock;

double segundos_desde(Relogio::time_point inicio) {
  return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

size_t descartar(char*, size_t tamanho, size_t quantidade, void* destino) {
  static_cast<std::string*>(destino)->append(tamanho * quantidade, ' ');
  return tamanho * quantidade;
}

void curl_direto(const std::string& url) {
  CURL* curl = curl_easy_init();
  std::string corpo;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, descartar);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &corpo);
  if (curl_easy_perform(curl) != CURLE_OK) std::fprintf(stderr, "falha no pedido direto\n");
  curl_easy_cleanup(curl);
}

struct Ponte {
  estudix::ponte::TabelaDeComandos tabela;
  estudix::ponte::ReservatorioDeTarefas reservatorio;

  explicit Ponte(std::string base) {
    estudix::ponte::registrar_comandos_do_host(tabela, reservatorio, {.base = std::move(base)});
  }

  // One call as the page posts it; resolves with the reply text the page would receive.
  std::future<std::string> chamar(const std::string& caminho, int id) {
    auto promessa = std::make_shared<std::promise<std::string>>();
    auto futuro = promessa->get_future();
    const auto mensagem = R"({"chave":"k","id":")" + std::to_string(id) +
                          R"(","comando":"api_request","argumentos":{"input":{"method":"get","path":")" + caminho +
                          R"(","token":"abc","body":null}}})";
    const auto chamada = estudix::ponte::ler_chamada_da_pagina(mensagem);
    tabela.despachar(chamada.comando, chamada.argumentos,
                     estudix::ponte::Resposta([promessa](bool, std::string valor) { promessa->set_value(std::move(valor)); }));
    return futuro;
  }
};

template <typename Funcao>
double media_por_chamada(int chamadas, Funcao funcao) {
  const auto inicio = Relogio::now();
  for (int i = 0; i < chamadas; ++i) funcao(i);
  return segundos_desde(inicio) / chamadas;
}

// The packaged cpp-httplib listens with a backlog of 5: a burst of 100 connections would wait on SYN
// retransmits (1 s) and time the server's queue, not the bridge. Calling listen() again widens it.
void ampliar_fila_de_conexoes(int porta) {
  for (int fd = 0; fd < 1024; ++fd) {
    sockaddr_in endereco{};
    socklen_t tamanho = sizeof endereco;
    int escutando = 0;
    socklen_t tamanho_opcao = sizeof escutando;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0 && endereco.sin_family == AF_INET &&
        ntohs(endereco.sin_port) == porta &&
        ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &escutando, &tamanho_opcao) == 0 && escutando) {
      ::listen(fd, 1024);
    }
  }
}

double mediana(std::vector<double> valores) {
  std::sort(valores.begin(), valores.end());
  return valores[valores.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int chamadas = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
  curl_global_init(CURL_GLOBAL_DEFAULT);

  httplib::Server servidor;
  servidor.new_task_queue = [] { return new httplib::ThreadPool(128); };
  const std::string corpo = R"({"status":"ok","versao":"0.4.0","itens":[{"nome":"Ana","id":1},{"nome":"Bia","id":2}]})";
  servidor.Get("/health", [&](const httplib::Request&, httplib::Response& r) { r.set_content(corpo, "application/json"); });
  servidor.Get("/lento", [&](const httplib::Request&, httplib::Response& r) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    r.set_content(corpo, "application/json");
  });
  const int porta = servidor.bind_to_any_port("127.0.0.1");
  ampliar_fila_de_conexoes(porta);
  std::thread thread([&] { servidor.listen_after_bind(); });
  while (!servidor.is_running()) std::this_thread::yield();
  const std::string base = "http://127.0.0.1:" + std::to_string(porta);

  Ponte ponte(base);
  auto direto_uma = [&](int) { curl_direto(base + "/health"); };
  auto ponte_uma = [&](int i) { ponte.chamar("/health", i).get(); };
  media_por_chamada(chamadas / 10, direto_uma);  // warm-up
  media_por_chamada(chamadas / 10, ponte_uma);
  // Interleaved rounds, median of each: the machine is shared, and a burst of load must not land on one side.
  constexpr int kRodadas = 20;
  std::vector<double> diretos, pela_ponte, razoes;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    diretos.push_back(media_por_chamada(chamadas / kRodadas, direto_uma));
    pela_ponte.push_back(media_por_chamada(chamadas / kRodadas, ponte_uma));
    razoes.push_back(pela_ponte.back() / diretos.back());
  }
  const double direto = mediana(diretos);
  const double ponte_media = mediana(pela_ponte);

  std::vector<double> umas, cens;
  for (int vez = 0; vez < 3; ++vez) {
    auto inicio = Relogio::now();
    ponte.chamar("/lento", 0).get();
    umas.push_back(segundos_desde(inicio));
    inicio = Relogio::now();
    std::vector<std::future<std::string>> futuros;
    for (int i = 0; i < 100; ++i) futuros.push_back(ponte.chamar("/lento", i));
    for (auto& futuro : futuros) futuro.get();
    cens.push_back(segundos_desde(inicio));
  }
  const double uma_lenta = mediana(umas);
  const double cem_lentas = mediana(cens);

  std::printf(
      "ponte: %.1f µs/chamada, libcurl direto: %.1f µs/chamada, razão %.2fx (meta < 1,5x); "
      "100 chamadas simultâneas de 200 ms: %.0f ms (uma sozinha: %.0f ms)\n",
      ponte_media * 1e6, direto * 1e6, mediana(razoes), cem_lentas * 1e3, uma_lenta * 1e3);

  servidor.stop();
  thread.join();
  return 0;
}
