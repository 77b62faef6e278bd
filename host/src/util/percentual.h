#pragma once
#include <string>
#include <string_view>

namespace estudix::util {

// "%2F" -> "/". A malformed escape is kept as typed, as browsers do.
std::string decodificar_percentual(std::string_view texto);

}  // namespace estudix::util
