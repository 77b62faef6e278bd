#pragma once
// The name this computer goes by on the network, as its owner set it.

#include <string>

namespace estudix::sistema {

// Empty when the system does not say.
std::string nomeDoComputador();

}  // namespace estudix::sistema
