#pragma once
// How a server process is asked to stop from outside: SIGINT/SIGTERM here (console control events on
// Windows), its parent going away, and a peer hanging up while it writes.

#include <functional>
#include <thread>

namespace estudix::sistema {

// Create before any other thread starts: the stop signals then reach only the thread this starts, which calls
// `parar` once, outside signal context. Destroying it ends that thread without calling `parar`.
class EsperaPorParada {
 public:
  explicit EsperaPorParada(std::function<void()> parar);
  ~EsperaPorParada();
  EsperaPorParada(const EsperaPorParada&) = delete;
  EsperaPorParada& operator=(const EsperaPorParada&) = delete;

 private:
  std::thread espera_;
  bool encerrando_ = false;
};

// A peer that hangs up in the middle of a reply costs that reply only, not the process.
void ignorarConexaoPerdida();

// Calls `parar` once the process that started this one is gone (checked every second).
void pararQuandoOPaiSumir(std::function<void()> parar);

}  // namespace estudix::sistema
