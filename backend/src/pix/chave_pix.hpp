#pragma once
// The studio's Pix key as the settings keep it: its kind and the key in the form the Pix directory knows
// (CPF/CNPJ without punctuation, e-mail in lower case, mobile as +55 and its digits, random key as a
// lower-case UUID), plus the receiver's name and city as a Pix code may carry them.
#include <optional>
#include <string>
#include <string_view>

namespace estudix::pix {

// "cpf", "cnpj", "email", "celular", "aleatoria".
bool tipoDeChaveValido(std::string_view tipo);

// The key in its stored form, or std::invalid_argument with a Portuguese message saying what is wrong.
std::string normalizarChave(std::string_view tipo, std::string_view chave);

// A text a Pix code may carry: accents removed (Ç→C, ã→a), anything outside printable ASCII dropped, blanks
// collapsed, cut to `maximo` characters.
std::string textoSemAcentos(std::string_view texto, std::size_t maximo);

inline constexpr std::size_t kMaximoNome = 25;
inline constexpr std::size_t kMaximoCidade = 15;

}  // namespace estudix::pix
