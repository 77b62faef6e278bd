/*
 * Checks a postal code's shape: exactly eight ASCII digits, no hyphen or spaces.
 */
#include "cep/cep.hpp"

#include <algorithm>

namespace estudix::cep {

bool cepValido(std::string_view digitos) {
  return digitos.size() == 8 && std::all_of(digitos.begin(), digitos.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace estudix::cep
