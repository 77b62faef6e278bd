#pragma once
// The platform's HTTP server: the JSON API and the account pages on one loopback port.

#include <httplib.h>

#include <atomic>

#include "comum/http_json.hpp"
#include "servidor/contexto.hpp"
#include "servidor/portaria.hpp"

namespace estudix::vitrine {

// Request bodies: JSON and forms up to kMaxBytesCorpo, a version's manifest up to kMaxBytesManifesto, file
// uploads (streamed to disk) up to their own cap. Bodies up to kMaxBytesLidos are read and then refused with a
// clear 413; anything larger is refused before it is read and the connection closed.
inline constexpr size_t kMaxBytesCorpo = 64 * 1024;
inline constexpr size_t kMaxBytesManifesto = 4 * 1024 * 1024;
inline constexpr size_t kMaxBytesLidos = 8 * 1024 * 1024;

// The request's JSON object body (400 `json_invalido`), refused with 413 above `limite`.
http::Json corpoJson(const httplib::Request& requisicao, size_t limite = kMaxBytesCorpo);

class ServidorVitrine {
 public:
  explicit ServidorVitrine(ContextoVitrine& contexto, LimitesConexao limites = {});

  // Binds 127.0.0.1 on `porta` (0: a free port chosen by the system) and returns the port bound.
  // Throws http::PortaEmUso when another program has the port, std::runtime_error for other failures.
  int abrir(int porta);
  // Serves until `parar` is called (from another thread), even when `parar` came before serving started.
  void atender();
  void parar();

 private:
  ServidorComPortaria servidor_;
  std::atomic<bool> pararPedido_ = false;
  std::atomic<bool> terminou_ = false;
};

}  // namespace estudix::vitrine
