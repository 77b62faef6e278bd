#pragma once
// What the list benchmarks (clients, finance, agenda, sessions) share: how an endpoint is held to its floor.
//
// - The floor of a list is what no backend can avoid: moving the very same bytes over HTTP and reading the
//   same rows. Transport is measured on a bare cpp-httplib server set up as the backend's (a thread per
//   connection, TCP_NODELAY) answering those bytes, asked with the same headers over a kept-alive connection
//   like the endpoint; storage is the same SQL run directly on the database file.
// - Rounds interleave every measurement (endpoint, transport, storage, …), so a machine whose load changes
//   during the run slows them alike; medians drop the rounds a busy machine spoilt.
// - Each measurement is timed twice: by the clock, and by the CPU time of whoever did the work (the backend's
//   threads, the floor server's thread, the SQL's own thread), read from /proc's schedstat in nanoseconds. On
//   a loaded machine both sides of a clock ratio also wait for a CPU, and by amounts that depend on the load
//   more than on the work; the CPU ratio does not move with load. A benchmark's `razao_piso` is the CPU
//   ratio; the clock ratio is printed beside it.
#include <httplib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "comum/servidor_http.hpp"

namespace bench {

// CPU time a task (thread) has used so far, in nanoseconds; 0 when it is gone.
inline std::uint64_t cpuDaTarefa(const std::filesystem::path& tarefa) {
  std::ifstream arquivo(tarefa / "schedstat");
  std::uint64_t ns = 0;
  arquivo >> ns;
  return ns;
}

// CPU time every thread of process `pid` has used so far, in nanoseconds.
inline std::uint64_t cpuDoProcesso(pid_t pid) {
  std::uint64_t total = 0;
  std::error_code erro;
  for (const auto& tarefa : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", erro))
    total += cpuDaTarefa(tarefa.path());
  return total;
}

inline std::uint64_t cpuDestaThread() {
  timespec agora{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &agora);
  return static_cast<std::uint64_t>(agora.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(agora.tv_nsec);
}

// The transport floor: answers GET <path> with bytes prepared in advance, as the backend's server is set up.
class ServidorPiso {
 public:
  ServidorPiso() {
    estudix::http::prepararServidor(servidor_);
    servidor_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard trava(mutex_);
        threads_.insert(static_cast<pid_t>(syscall(SYS_gettid)));
      }
      const auto corpo = corpos_.find(req.path);
      if (corpo == corpos_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(corpo->second, "application/json");
    });
    porta_ = servidor_.bind_to_any_port("127.0.0.1");
    if (porta_ <= 0) throw std::runtime_error("o servidor do piso não abriu uma porta");
    linha_ = std::thread([this] { servidor_.listen_after_bind(); });
  }
  ~ServidorPiso() {
    servidor_.stop();
    linha_.join();
  }
  ServidorPiso(const ServidorPiso&) = delete;
  ServidorPiso& operator=(const ServidorPiso&) = delete;

  // Before the rounds start: the server reads this map without a lock.
  void responder(const std::string& caminho, std::string corpo) { corpos_[caminho] = std::move(corpo); }
  int porta() const { return porta_; }

  // CPU time of the threads that have served requests so far, in nanoseconds.
  std::uint64_t cpu() {
    std::lock_guard trava(mutex_);
    std::uint64_t total = 0;
    for (const pid_t tid : threads_) total += cpuDaTarefa("/proc/self/task/" + std::to_string(tid));
    return total;
  }

 private:
  httplib::Server servidor_;
  std::map<std::string, std::string> corpos_;
  std::mutex mutex_;
  std::set<pid_t> threads_;
  int porta_ = 0;
  std::thread linha_;
};

struct Medida {
  double ms;     // median by the clock
  double cpuMs;  // median CPU time of whoever did the work
};

// Interleaved rounds: each round runs every measurement once, in the order they were added.
class Rodadas {
 public:
  // Whose CPU time a measurement counts.
  using RelogioDeCpu = std::function<std::uint64_t()>;

  void adicionar(const std::string& nome, RelogioDeCpu cpu, std::function<void()> operacao) {
    medicoes_.push_back({nome, std::move(cpu), std::move(operacao), {}, {}});
  }

  void executar(int aquecimento, int rodadas) {
    for (int rodada = 0; rodada < aquecimento + rodadas; ++rodada) {
      for (auto& m : medicoes_) {
        const std::uint64_t cpuAntes = m.cpu();
        const auto inicio = std::chrono::steady_clock::now();
        m.operacao();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
        const std::uint64_t cpuDepois = m.cpu();
        if (rodada < aquecimento) continue;
        m.ms.push_back(ms);
        m.cpuMs.push_back(static_cast<double>(cpuDepois - std::min(cpuAntes, cpuDepois)) / 1e6);
      }
    }
  }

  Medida operator[](const std::string& nome) const {
    for (const auto& m : medicoes_)
      if (m.nome == nome) return {mediana(m.ms), mediana(m.cpuMs)};
    throw std::logic_error("medição desconhecida: " + nome);
  }

  // The endpoint against the sum of its floors, by the clock and by CPU time.
  Medida razao(const std::string& endpoint, const std::vector<std::string>& pisos) const {
    Medida piso{0, 0};
    for (const auto& nome : pisos) {
      piso.ms += (*this)[nome].ms;
      piso.cpuMs += (*this)[nome].cpuMs;
    }
    const Medida e = (*this)[endpoint];
    return {e.ms / piso.ms, e.cpuMs / piso.cpuMs};
  }

 private:
  static double mediana(std::vector<double> valores) {
    if (valores.empty()) return 0;
    std::sort(valores.begin(), valores.end());
    return valores[valores.size() / 2];
  }

  struct Medicao {
    std::string nome;
    RelogioDeCpu cpu;
    std::function<void()> operacao;
    std::vector<double> ms, cpuMs;
  };
  std::vector<Medicao> medicoes_;
};

// Endpoints by name: {name, path as the client asks for it}.
using Endpoints = std::vector<std::pair<std::string, std::string>>;

// Adds, for each endpoint in order, its three measurements: `nome` (the backend, by its process's CPU time),
// `nome_transporte` (the same path asked of the floor server) and `nome_sql` (`leituras.at(nome)`, the same read
// run on this thread). `buscar(client, path)` makes one request with the benchmark's headers; the clients, the
// floor server and whatever `buscar` and `leituras` hold must outlive the rounds.
template <class Buscar>
void adicionarContraOPiso(Rodadas& t, const Endpoints& endpoints,
                          const std::map<std::string, std::function<void()>>& leituras, pid_t pidBackend,
                          httplib::Client& cliente, ServidorPiso& piso, httplib::Client& clientePiso,
                          const Buscar& buscar) {
  for (const auto& [nome, caminho] : endpoints) {
    t.adicionar(nome, [pidBackend] { return cpuDoProcesso(pidBackend); },
                [&c = cliente, buscar, caminho] { buscar(c, caminho); });
    t.adicionar(nome + "_transporte", [&p = piso] { return p.cpu(); },
                [&c = clientePiso, buscar, caminho] { buscar(c, caminho); });
    t.adicionar(nome + "_sql", cpuDestaThread, leituras.at(nome));
  }
}

// What the rounds said of the endpoints added by adicionarContraOPiso: one report line per endpoint (its path
// without the query, clock / CPU of the endpoint, of its transport and of its SQL, and their ratio), the worst
// CPU ratio and the slowest endpoint by the clock. `larguraCaminho` and `larguraMs` align each benchmark's table.
struct ContraOPiso {
  std::string linhas;
  double razaoCpu = 0;
  double msMaximo = 0;
};

inline ContraOPiso relatarContraOPiso(const Rodadas& t, const Endpoints& endpoints, int larguraCaminho,
                                      int larguraMs) {
  ContraOPiso resultado;
  for (const auto& [nome, caminho] : endpoints) {
    const auto e = t[nome], transporte = t[nome + "_transporte"], leitura = t[nome + "_sql"];
    const auto r = t.razao(nome, {nome + "_transporte", nome + "_sql"});
    char linha[400];
    std::snprintf(linha, sizeof linha,
                  "  GET %-*s %*.2f / %*.2f ms  transporte %5.2f / %5.2f  SQL %5.2f / %5.2f  razão %.2f / %.2f\n",
                  larguraCaminho, caminho.substr(0, caminho.find('?')).c_str(), larguraMs, e.ms, larguraMs, e.cpuMs,
                  transporte.ms, transporte.cpuMs, leitura.ms, leitura.cpuMs, r.ms, r.cpuMs);
    resultado.linhas += linha;
    resultado.razaoCpu = std::max(resultado.razaoCpu, r.cpuMs);
    resultado.msMaximo = std::max(resultado.msMaximo, e.ms);
  }
  return resultado;
}

}  // namespace bench
