// estudix-backend: started by the desktop host with no arguments; everything it needs comes from the
// environment (see servidor/configuracao.hpp).
#include <exception>
#include <iostream>

#include "comum/sistema/parada.hpp"
#include "plataforma/http_plataforma.hpp"
#include "servidor/configuracao.hpp"
#include "servidor/nucleo.hpp"
#include "servidor/servidor.hpp"

int main() {
  try {
    estudix::sistema::ignorarConexaoPerdida();  // a client that hangs up must not end the process
    estudix::backend::iniciarHttpPlataforma();
    estudix::backend::Nucleo nucleo(estudix::backend::lerConfiguracaoDoAmbiente());
    estudix::backend::ServidorBackend servidor(nucleo);
    // Stop signals are taken by a thread of their own, where stopping the server is allowed.
    estudix::sistema::EsperaPorParada espera([&servidor] { servidor.parar(); });
    // The host stops the backend when its window closes; if the host dies without closing (killed, its
    // display gone), the backend is handed to another parent. Left running, it would keep its port and its
    // database busy for the next start, so it stops on its own once the process that started it is gone.
    estudix::sistema::pararQuandoOPaiSumir([&servidor] { servidor.parar(); });
    return servidor.ouvir() ? 0 : 1;
  } catch (const std::exception& erro) {
    std::cerr << "estudix-backend: " << erro.what() << '\n';
    return 1;
  }
}
