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
  // Blanks around the whole are a paste's leftovers; inside, only the 11 digits or the usual mask.
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string_view::npos) return false;
  texto = texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
  constexpr std::string_view kMascara = "###.###.###-##";
  const auto segue = [&](std::string_view modelo) {
    if (texto.size() != modelo.size()) return false;
    for (std::size_t i = 0; i < texto.size(); ++i)
      if (modelo[i] == '#' ? (texto[i] < '0' || texto[i] > '9') : texto[i] != modelo[i]) return false;
    return true;
  };
  if (!segue("###########") && !segue(kMascara)) return false;
  const std::string d = soDigitos(texto);
  // Repeated digits pass the arithmetic but are never issued.
  if (std::all_of(d.begin(), d.end(), [&](char c) { return c == d[0]; })) return false;
  return digitoVerificador(d, 9) == d[9] - '0' && digitoVerificador(d, 10) == d[10] - '0';
}

}  // namespace estudix
