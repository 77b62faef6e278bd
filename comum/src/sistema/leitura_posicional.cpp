/*
 * Keeps a read-only descriptor for reads at absolute offsets, which never move a shared file
 * position. The constructor throws system_error on open failure, and the destructor closes the
 * descriptor.
 */
#include "comum/sistema/leitura_posicional.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace estudix::sistema {

LeituraPosicional::LeituraPosicional(const std::filesystem::path& arquivo)
    : descritor_(::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (descritor_ < 0) throw std::system_error(errno, std::generic_category(), "abrir " + arquivo.string());
}

LeituraPosicional::~LeituraPosicional() { ::close(descritor_); }

std::size_t LeituraPosicional::ler(std::uint64_t inicio, char* destino, std::size_t tamanho) const {
  std::size_t lidos = 0;
  // Short reads continue and EINTR retries; end of file or an error stops early, so the result can
  // be below tamanho.
  while (lidos < tamanho) {
    auto n = ::pread(descritor_, destino + lidos, tamanho - lidos, static_cast<off_t>(inicio + lidos));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    lidos += static_cast<std::size_t>(n);
  }
  return lidos;
}

}  // namespace estudix::sistema
