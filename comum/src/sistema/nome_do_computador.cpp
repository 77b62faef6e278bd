/*
 * Returns the host name, or empty on failure; the zeroed last byte keeps it terminated.
 */
#include "comum/sistema/nome_do_computador.hpp"

#include <unistd.h>

namespace estudix::sistema {

std::string nomeDoComputador() {
  char nome[256] = {};
  if (gethostname(nome, sizeof nome - 1) != 0) return {};
  return nome;
}

}  // namespace estudix::sistema
