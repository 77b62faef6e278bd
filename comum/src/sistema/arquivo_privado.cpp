/*
 * Writes content to a sibling .tmp file created with mode 0600, syncs and closes it, then renames
 * it over the destination. On any failure it removes the temporary and returns false.
 */
#include "comum/sistema/arquivo_privado.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace estudix::sistema {

bool gravarArquivoPrivado(const std::filesystem::path& destino, std::string_view conteudo) {
  auto temporario = destino;
  temporario += ".tmp";
  const int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, conteudo.data(), conteudo.size()) == static_cast<ssize_t>(conteudo.size());
  // fsync and close still run after an earlier failure, so the descriptor is always closed.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  std::error_code erro;
  if (ok) std::filesystem::rename(temporario, destino, erro);
  if (!ok || erro) {
    std::error_code ignorado;
    std::filesystem::remove(temporario, ignorado);
    return false;
  }
  return true;
}

}  // namespace estudix::sistema
