#pragma once
// What the online platform keeps about a buyer, asked by e-mail with the account's platform token: the
// buyer's orders of this account (for an export), and their anonymisation (for an erasure). The e-mail goes
// in the request body, never in an address that servers and proxies log.
#include <optional>
#include <string>

#include "comum/http_json.hpp"
#include "plataforma/http_plataforma.hpp"

namespace estudix::privacidade {

struct RespostaCompradores {
  bool online = false;
  std::string mensagem;  // for people, in Portuguese, when not online
  http::Json corpo;      // the platform's reply when online
};

RespostaCompradores consultarComprador(const backend::HttpPlataforma& plataforma,
                                       const std::optional<std::string>& token, const std::string& email);
RespostaCompradores anonimizarComprador(const backend::HttpPlataforma& plataforma,
                                        const std::optional<std::string>& token, const std::string& email);

}  // namespace estudix::privacidade
