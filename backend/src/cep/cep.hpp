#pragma once

// A Brazilian postal code (CEP) and the address a lookup finds for it.

#include <optional>
#include <string>
#include <string_view>

namespace estudix::cep {

// True when `digitos` is exactly eight decimal digits, nothing else.
bool cepValido(std::string_view digitos);

struct EnderecoDoCep {
  std::string cep;  // eight digits, no hyphen
  std::optional<std::string> logradouro;  // some codes cover a whole town and name no street
  std::optional<std::string> bairro;
  std::string cidade;
  std::string uf;
};

}  // namespace estudix::cep
