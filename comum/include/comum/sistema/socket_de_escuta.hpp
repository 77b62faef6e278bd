#pragma once
// The options of a server's listening socket.

#include <cstdint>

namespace estudix::sistema {

// A restart may listen again at once (no wait for the old connections' TIME_WAIT), while another running
// server still cannot take the same port.
void prepararSocketDeEscuta(std::intptr_t socket);

}  // namespace estudix::sistema
