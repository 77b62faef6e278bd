// estudix-backend: started by the desktop host with no arguments; everything it needs comes from the
// environment (see servidor/configuracao.hpp).
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>
#include <thread>

#include "plataforma/http_plataforma.hpp"
#include "servidor/configuracao.hpp"
#include "servidor/nucleo.hpp"
#include "servidor/servidor.hpp"

namespace {

// Signals are taken by a thread of their own, where stopping the server is allowed.
void pararAoReceberSinal(estudix::backend::ServidorBackend& servidor) {
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  std::thread([&servidor, sinais] {
    int sinal = 0;
    sigwait(&sinais, &sinal);
    servidor.parar();
  }).detach();
}

// The host stops the backend when its window closes; if the host dies without closing (killed, its display
// gone), the backend is handed to another parent. Left running, it would keep its port and its database busy
// for the next start, so it stops on its own once the process that started it is gone.
void pararQuandoOPaiSumir(estudix::backend::ServidorBackend& servidor) {
  const pid_t pai = getppid();
  std::thread([&servidor, pai] {
    while (getppid() == pai) std::this_thread::sleep_for(std::chrono::seconds(1));
    servidor.parar();
  }).detach();
}

}  // namespace

int main() {
  try {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the process
    estudix::backend::iniciarHttpPlataforma();
    estudix::backend::Nucleo nucleo(estudix::backend::lerConfiguracaoDoAmbiente());
    estudix::backend::ServidorBackend servidor(nucleo);
    pararAoReceberSinal(servidor);
    pararQuandoOPaiSumir(servidor);
    return servidor.ouvir() ? 0 : 1;
  } catch (const std::exception& erro) {
    std::cerr << "estudix-backend: " << erro.what() << '\n';
    return 1;
  }
}
