#pragma once

// Brazilian tax-document numbers (CPF for people, CNPJ for companies). Both end with two
// check digits computed the same way, only with different weights, so one routine serves both.

#include <string>
#include <string_view>

namespace estudix::clientes {

// The decimal digits of `texto`, in order; everything else dropped.
std::string apenasDigitos(std::string_view texto);

// True when `texto` is 11 digits alone or in the usual mask (529.982.247-25), with blanks only around the
// whole, not all equal, whose last two digits are the CPF check digits of the first nine.
bool cpfValido(std::string_view texto);

// A document as stored: its digits and letters, upper-cased, punctuation dropped ("12.abc.345/01de-35" →
// "12ABC34501DE35").
std::string documentoSemMascara(std::string_view texto);

// Same test for a CNPJ, alone or in its mask (12.ABC.345/01DE-35), letters in any case: 12 letters or digits
// and two numeric check digits, not all equal. Since July 2026 CNPJs may carry letters; each character weighs its code minus 48
// ('0'–'9' their value, 'A' 17 … 'Z' 42), so numeric CNPJs check as before.
bool cnpjValido(std::string_view texto);

}  // namespace estudix::clientes
