#include "backend/porta.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

namespace estudix::backend {

std::optional<int> ler_porta(std::string_view texto) {
  int porta = 0;
  const auto fim = texto.data() + texto.size();
  const auto [ate, erro] = std::from_chars(texto.data(), fim, porta);
  if (texto.empty() || erro != std::errc{} || ate != fim || texto.front() == '-' || porta < 1 || porta > 65535)
    return std::nullopt;
  return porta;
}

namespace {

// Asks the system for an unused port. Closed again at once: the backend binds it a moment later, and the
// small window in between is the price of the backend owning its own socket.
int porta_livre() {
  const int soquete = ::socket(AF_INET, SOCK_STREAM, 0);
  if (soquete < 0) return 0;
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  endereco.sin_port = 0;
  socklen_t tamanho = sizeof endereco;
  int porta = 0;
  if (::bind(soquete, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0 &&
      ::getsockname(soquete, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0)
    porta = ntohs(endereco.sin_port);
  ::close(soquete);
  return porta;
}

}  // namespace

int escolher_porta(std::ostream& erros) {
  if (const char* configurada = std::getenv(kVariavelPorta); configurada && *configurada) {
    if (const auto porta = ler_porta(configurada)) return *porta;
    erros << kVariavelPorta << " inválida (" << configurada << "): usando uma porta livre" << std::endl;
  }
  const int porta = porta_livre();
  if (porta == 0) erros << "Nenhuma porta livre para o backend local" << std::endl;
  return porta;
}

std::string endereco_local(int porta) { return "http://127.0.0.1:" + std::to_string(porta); }

}  // namespace estudix::backend
