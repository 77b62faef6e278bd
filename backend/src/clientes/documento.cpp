#include "clientes/documento.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

#include "comum/cpf.hpp"

namespace estudix::clientes {

namespace {

// Weighted sum modulo 11; a remainder below 2 gives 0, otherwise 11 minus the remainder. A letter weighs its
// code minus 48, as a digit does.
int digitoVerificador(std::string_view digitos, std::span<const int> pesos) {
  int soma = 0;
  for (std::size_t i = 0; i < pesos.size(); ++i) soma += (digitos[i] - '0') * pesos[i];
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

bool digito(char c) { return c >= '0' && c <= '9'; }
bool letraOuDigito(char c) { return digito(c) || (c >= 'A' && c <= 'Z'); }

// A document whose two last characters are digits checking the ones before them (which pass `base`). The
// weights of the second check digit are those of the first with one more weight in front.
bool documentoValido(const std::string& digitos, std::span<const int> pesosSegundo, bool (*base)(char)) {
  const std::size_t tamanho = pesosSegundo.size() + 1;
  if (digitos.size() != tamanho) return false;
  if (!std::all_of(digitos.begin(), digitos.end() - 2, base) || !digito(digitos[tamanho - 2]) ||
      !digito(digitos[tamanho - 1]))
    return false;
  // Repeated digits pass the arithmetic but are never issued.
  if (std::all_of(digitos.begin(), digitos.end(), [&](char c) { return c == digitos[0]; })) return false;
  const auto pesosPrimeiro = pesosSegundo.subspan(1);
  return digitoVerificador(digitos, pesosPrimeiro) == digitos[tamanho - 2] - '0' &&
         digitoVerificador(digitos, pesosSegundo) == digitos[tamanho - 1] - '0';
}

// Blanks around the whole are a paste's leftovers; anything else out of place means a wrong number.
std::string_view aparado(std::string_view texto) {
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string_view::npos) return {};
  return texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
}

// `modelo`: '#' a digit, 'A' a letter (any case) or digit, anything else itself. The bare form is the model
// without its punctuation.
bool temForma(std::string_view texto, std::string_view modelo) {
  if (texto.size() != modelo.size()) return false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(texto[i])));
    if (modelo[i] == '#' ? !digito(c) : modelo[i] == 'A' ? !letraOuDigito(c) : c != modelo[i]) return false;
  }
  return true;
}

bool temFormaOuMascara(std::string_view texto, std::string_view mascara) {
  std::string semPontuacao;
  for (const char c : mascara)
    if (c == '#' || c == 'A') semPontuacao.push_back(c);
  return temForma(texto, semPontuacao) || temForma(texto, mascara);
}

constexpr std::array<int, 13> kPesosCnpj{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

}  // namespace

std::string apenasDigitos(std::string_view texto) {
  std::string digitos;
  for (const char c : texto)
    if (std::isdigit(static_cast<unsigned char>(c))) digitos.push_back(c);
  return digitos;
}

std::string documentoSemMascara(std::string_view texto) {
  std::string documento;
  for (const char c : texto) {
    const char maiuscula = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (letraOuDigito(maiuscula)) documento.push_back(maiuscula);
  }
  return documento;
}

bool cpfValido(std::string_view texto) { return estudix::cpfValido(texto); }

bool cnpjValido(std::string_view texto) {
  texto = aparado(texto);
  return temFormaOuMascara(texto, "AA.AAA.AAA/AAAA-##") &&
         documentoValido(documentoSemMascara(texto), kPesosCnpj, letraOuDigito);
}

}  // namespace estudix::clientes
