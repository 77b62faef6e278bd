#pragma once
// The CPF rule shared by the studio's client register and the platform's signature page: the 11 digits alone
// or in the usual mask (529.982.247-25), blanks only around the whole; not all equal, the last two being the
// check digits of the first nine.
#include <string>
#include <string_view>

namespace estudix {

// The decimal digits of `texto`, in order; everything else dropped.
std::string soDigitos(std::string_view texto);

bool cpfValido(std::string_view texto);

}  // namespace estudix
