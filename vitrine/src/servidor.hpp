#pragma once
// The platform's HTTP server: the JSON API and the account pages on one loopback port.

#include <httplib.h>

#include "contexto.hpp"

namespace estudix::vitrine {

inline constexpr size_t kMaxBytesCorpo = 64 * 1024;

class ServidorVitrine {
 public:
  explicit ServidorVitrine(ContextoVitrine& contexto);

  // Binds 127.0.0.1 on `porta` (0: a free port chosen by the system) and returns the port bound.
  // Throws http::PortaEmUso when another program has the port, std::runtime_error for other failures.
  int abrir(int porta);
  // Serves until `parar` is called (from another thread).
  void atender();
  void parar();

 private:
  httplib::Server servidor_;
};

}  // namespace estudix::vitrine
