#pragma once
// Whose request it is, for the attempt limits.

#include <httplib.h>

#include <optional>
#include <string>

namespace estudix::vitrine {

// The connection's own address; or, when the connection comes from the configured reverse proxy, the address
// that proxy appended last to X-Forwarded-For (earlier entries are whatever the client chose to send). From any
// other peer the header is ignored, so nobody picks an address of their own choosing.
std::string enderecoDoCliente(const httplib::Request& requisicao, const std::optional<std::string>& proxyConfiavel);

}  // namespace estudix::vitrine
