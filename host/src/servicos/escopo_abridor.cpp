/*
 * Decides whether an address may go to the system's opener by matching its start against a fixed
 * list of scheme prefixes.
 */
#include "servicos/escopo_abridor.h"

#include <array>

namespace estudix::servicos {

bool endereco_permitido(std::string_view endereco) {
  static constexpr std::array<std::string_view, 4> prefixos{"mailto:", "tel:", "http://", "https://"};
  for (auto prefixo : prefixos) {
    if (endereco.substr(0, prefixo.size()) == prefixo) return true;
  }
  return false;
}

}  // namespace estudix::servicos
