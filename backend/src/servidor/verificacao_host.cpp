#include "servidor/verificacao_host.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace estudix::backend {

bool hostPermitido(std::string_view cabecalhoHost, int porta) {
  std::string host(cabecalhoHost);
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string sufixo = ":" + std::to_string(porta);
  // With porta 8000, "LOCALHOST:8000" passes; "localhost", "localhost:80" and "[::1]:8000" fail.
  return host == "127.0.0.1" + sufixo || host == "localhost" + sufixo;
}

}  // namespace estudix::backend
