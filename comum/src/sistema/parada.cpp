#include "comum/sistema/parada.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace estudix::sistema {

namespace {

sigset_t sinaisDeParada() {
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGTERM);
  return sinais;
}

}  // namespace

EsperaPorParada::EsperaPorParada(std::function<void()> parar) {
  const sigset_t sinais = sinaisDeParada();
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  espera_ = std::thread([this, sinais, parar = std::move(parar)] {
    int sinal = 0;
    sigwait(&sinais, &sinal);
    if (!encerrando_) parar();
  });
}

EsperaPorParada::~EsperaPorParada() {
  // The process stopped for another reason while the thread still waits: wake it with a signal of its own.
  encerrando_ = true;
  pthread_kill(espera_.native_handle(), SIGTERM);
  espera_.join();
}

void ignorarConexaoPerdida() { signal(SIGPIPE, SIG_IGN); }

void pararQuandoOPaiSumir(std::function<void()> parar) {
  const pid_t pai = getppid();
  std::thread([pai, parar = std::move(parar)] {
    while (getppid() == pai) std::this_thread::sleep_for(std::chrono::seconds(1));
    parar();
  }).detach();
}

}  // namespace estudix::sistema
