#pragma once

#include <string_view>

namespace estudix::clientes {

// True when `uf` is one of the 27 Brazilian state codes, in upper case.
bool ufValida(std::string_view uf);

}  // namespace estudix::clientes
