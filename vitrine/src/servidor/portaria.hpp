#pragma once
// How the platform takes connections: cpp-httplib parses and answers requests, but a connection holds a
// thread only once its whole request head has arrived. Until then it waits, with every other such connection,
// in one epoll set that the request threads themselves watch; a connection that has not sent its head in time
// is closed, however slowly it trickles: 408 when part of a head came, 431 when the head is too large. The
// thread that sees a head complete serves it, and a kept-alive connection goes back to the set between
// requests, so idle connections hold no thread either. The threads are bounded: a thousand slow or idle
// sockets cost a thousand descriptors and a little memory, not a thousand threads, and /health keeps
// answering.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>

namespace estudix::vitrine {

struct LimitesConexao {
  // Time to send a whole request head: from the opening of a connection, or from the first byte of a later
  // request on a kept-alive one (which may first stay idle for the keep-alive time).
  std::chrono::milliseconds prazoCabecalho{std::chrono::seconds(5)};
  // Largest request head (request line and headers); browsers send well under 8 KiB.
  std::size_t maxBytesCabecalho = 32 * 1024;
  // Requests being run at once; the rest wait their turn in the kernel.
  std::size_t maxTrabalhadores = 64;
  // Connections open at once, idle ones included; 0: what the process's limit of open files allows. Above it a
  // new connection is closed at once.
  std::size_t maxConexoes = 0;
};

class ServidorComPortaria : public httplib::Server {
 public:
  explicit ServidorComPortaria(LimitesConexao limites = {});
  ~ServidorComPortaria() override;

 private:
  class Portaria;
  // Called by the library's accept loop for each new connection: hands it to the portaria and returns.
  bool process_and_close_socket(socket_t socket) override;

  LimitesConexao limites_;
  std::unique_ptr<Portaria> portaria_;  // exists while the server listens
};

// Raises the process's soft limit of open files to its hard limit, so thousands of connections fit; returns
// the limit in force.
std::size_t elevarLimiteArquivos();

}  // namespace estudix::vitrine
