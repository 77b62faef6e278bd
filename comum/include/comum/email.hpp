#pragma once
// The e-mail shape the interface's forms accept, so that the servers refuse exactly what the page would:
// one or more characters that are neither blanks nor "@", an "@", then a domain with a point that has at
// least one such character on each side. Nothing about deliverability.
#include <string_view>

namespace estudix {

bool formaDeEmail(std::string_view texto);

}  // namespace estudix
