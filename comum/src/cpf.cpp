#include "comum/cpf.hpp"

#include <algorithm>

namespace estudix {

namespace {

// Weighted sum modulo 11 of the first `quantos` digits, weights counting down to 2; below 2 gives 0.
int digitoVerificador(const std::string& digitos, int quantos) {
  int soma = 0;
  for (int i = 0; i < quantos; ++i) soma += (digitos[i] - '0') * (quantos + 1 - i);
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

}  // namespace

std::string soDigitos(std::string_view texto) {
  std::string digitos;
  for (const char c : texto)
    if (c >= '0' && c <= '9') digitos.push_back(c);
  return digitos;
}

bool cpfValido(std::string_view texto) {
  const std::string d = soDigitos(texto);
  if (d.size() != 11) return false;
  // Repeated digits pass the arithmetic but are never issued.
  if (std::all_of(d.begin(), d.end(), [&](char c) { return c == d[0]; })) return false;
  return digitoVerificador(d, 9) == d[9] - '0' && digitoVerificador(d, 10) == d[10] - '0';
}

}  // namespace estudix
