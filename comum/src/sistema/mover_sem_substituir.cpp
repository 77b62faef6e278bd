/*
 * Moves a file only if the target name is free. On Linux, renameat2 with RENAME_NOREPLACE checks
 * and moves in one call. When the file system rejects the flag, it checks exists and then renames.
 */
#include "comum/sistema/mover_sem_substituir.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef __linux__
#include <fcntl.h>
#endif

namespace estudix::sistema {

Movimento moverSemSubstituir(const std::filesystem::path& de, const std::filesystem::path& para) {
#ifdef __linux__
  if (::renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, para.c_str(), RENAME_NOREPLACE) == 0) return Movimento::feito;
  if (errno == EEXIST) return Movimento::nome_ocupado;
  if (errno != EINVAL && errno != ENOSYS) return Movimento::falhou;
  // A file system without the flag: fall through to the two-step move.
#endif
  std::error_code erro;
  if (std::filesystem::exists(para, erro)) return Movimento::nome_ocupado;
  std::filesystem::rename(de, para, erro);
  return erro ? Movimento::falhou : Movimento::feito;
}

}  // namespace estudix::sistema
