#pragma once
#include <string_view>

namespace estudix::backend {

// Only the loopback names of our own port are accepted, so a web page that points a DNS name of its own at
// 127.0.0.1 (DNS rebinding) cannot talk to the backend through the user's browser.
bool hostPermitido(std::string_view cabecalhoHost, int porta);

}  // namespace estudix::backend
