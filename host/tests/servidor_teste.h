#pragma once
// A real HTTP server on a free loopback port, for the bridge's tests.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

class ServidorDeTeste {
 public:
  explicit ServidorDeTeste(httplib::Server& servidor) : servidor_(servidor) {
    porta_ = servidor_.bind_to_any_port("127.0.0.1");
    // Bound means listening already: connections wait in the backlog until the loop runs.
    thread_ = std::thread([this] { servidor_.listen_after_bind(); });
    // stop() before the loop runs would be lost and the join would hang.
    while (!servidor_.is_running()) std::this_thread::yield();
  }
  ~ServidorDeTeste() {
    servidor_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(porta_); }
  int porta() const { return porta_; }

 private:
  httplib::Server& servidor_;
  int porta_ = 0;
  std::thread thread_;
};

// A loopback port with nothing listening on it (bound, then released).
inline int porta_livre() {
  const int soquete = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(soquete, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
  socklen_t tamanho = sizeof endereco;
  ::getsockname(soquete, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  ::close(soquete);
  return ntohs(endereco.sin_port);
}
