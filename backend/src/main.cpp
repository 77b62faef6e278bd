// estudix-backend: started by the desktop host with no arguments; everything it needs comes from the
// environment (see servidor/configuracao.hpp).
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

}  // namespace

int main() {
  try {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the process
    estudix::backend::iniciarHttpPlataforma();
    estudix::backend::Nucleo nucleo(estudix::backend::lerConfiguracaoDoAmbiente());
    estudix::backend::ServidorBackend servidor(nucleo);
    pararAoReceberSinal(servidor);
    return servidor.ouvir() ? 0 : 1;
  } catch (const std::exception& erro) {
    std::cerr << "estudix-backend: " << erro.what() << '\n';
    return 1;
  }
}
