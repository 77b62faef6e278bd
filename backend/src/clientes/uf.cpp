/*
 * Checks a state code by exact match against the fixed list, so lower case such as "sp" or a
 * padded " SP" is refused.
 */
#include "clientes/uf.hpp"

#include <algorithm>
#include <array>

namespace estudix::clientes {

namespace {
constexpr std::array<std::string_view, 27> kUfs{
    "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
}

bool ufValida(std::string_view uf) { return std::find(kUfs.begin(), kUfs.end(), uf) != kUfs.end(); }

}  // namespace estudix::clientes
