/*
 * Marks a listening socket SO_REUSEADDR, so a restarted server can bind its port again without
 * waiting.
 */
#include "comum/sistema/socket_de_escuta.hpp"

#include <sys/socket.h>

namespace estudix::sistema {

void prepararSocketDeEscuta(std::intptr_t socket) {
  int sim = 1;
  setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
}

}  // namespace estudix::sistema
