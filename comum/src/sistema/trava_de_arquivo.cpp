/*
 * Holds an exclusive flock on a file for the object's lifetime and creates the file owner-only if
 * it is absent. Construction blocks until the lock is granted and throws std::system_error when
 * opening or locking fails.
 */
#include "comum/sistema/trava_de_arquivo.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace estudix::sistema {

TravaDeArquivo::TravaDeArquivo(const std::filesystem::path& arquivo)
    : descritor_(::open(arquivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
  if (descritor_ < 0) throw std::system_error(errno, std::generic_category(), "abrir " + arquivo.string());
  // A signal that interrupts the wait is retried. Any other error closes the descriptor before
  // throwing, because the destructor does not run for a constructor that throws.
  while (::flock(descritor_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const int erro = errno;
      ::close(descritor_);
      throw std::system_error(erro, std::generic_category(), "travar " + arquivo.string());
    }
  }
}

TravaDeArquivo::~TravaDeArquivo() {
  if (descritor_ >= 0) ::close(descritor_);  // closing releases the lock
}

}  // namespace estudix::sistema
