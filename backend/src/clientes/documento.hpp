#pragma once

// Brazilian tax-document numbers (CPF for people, CNPJ for companies). Both end with two
// check digits computed the same way, only with different weights, so one routine serves both.

#include <string>
#include <string_view>

namespace estudix::clientes {

// The decimal digits of `texto`, in order; everything else dropped.
std::string apenasDigitos(std::string_view texto);

// True when `texto` holds exactly 11 digits (punctuation ignored), not all equal, whose last
// two digits are the CPF check digits of the first nine.
bool cpfValido(std::string_view texto);

// Same test for a CNPJ: 14 digits, not all equal, valid check digits.
bool cnpjValido(std::string_view texto);

}  // namespace estudix::clientes
