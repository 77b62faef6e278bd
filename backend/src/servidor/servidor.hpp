#pragma once
// The HTTP server on 127.0.0.1: the Host check, the session guard, the error boundary and the modules'
// routes, in that order of precedence.
#include <httplib.h>

#include "servidor/nucleo.hpp"
#include "servidor/rotas.hpp"

namespace estudix::backend {

class ServidorBackend {
 public:
  explicit ServidorBackend(Nucleo& nucleo);

  // Blocks while serving; false when the port could not be taken.
  bool ouvir();
  // Safe to call from another thread.
  void parar() { servidor_.stop(); }

 private:
  void instalarGuarda();

  Nucleo& nucleo_;
  httplib::Server servidor_;
  Rotas rotas_;
};

}  // namespace estudix::backend
