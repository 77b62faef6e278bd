#pragma once
// How both servers listen: cpp-httplib tuned for idle, slow and unlucky traffic.
//
// Promises of a server set up with `prepararServidor` and opened with `abrirPorta`:
// - Each connection is served by a thread of its own (up to `kMaximoConexoes` at once), so connections that
//   are idle or trickle their bytes never hold up the others: there is no fixed pool for them to fill.
// - Replies leave at once (TCP_NODELAY): small writes on a kept-alive connection do not wait for an ACK.
// - The port is taken exclusively (no SO_REUSEPORT): a second server on a taken port fails with `PortaEmUso`
//   instead of silently sharing the requests. The listen backlog is the system's maximum.
#include <httplib.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace estudix::http {

inline constexpr std::size_t kMaximoConexoes = 512;

class PortaEmUso : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void prepararServidor(httplib::Server& servidor);

// Binds `endereco`:`porta` (0: a free port chosen by the system) and returns the port bound. Throws
// PortaEmUso ("a porta … já está em uso …") or std::runtime_error with the system's reason.
int abrirPorta(httplib::Server& servidor, const std::string& endereco, int porta);

}  // namespace estudix::http
