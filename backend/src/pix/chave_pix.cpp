/*
 * Checks Pix keys and brings them to their stored form by type. CPF and CNPJ go through the
 * clients' document checks, e-mail is cut off at 77 characters and lowercased, a mobile number
 * becomes +55 form, and a random key must be 36-character hyphenated hex, lowercased. Each failure
 * throws std::invalid_argument with a message meant for the user. UTF-8 text is also turned into
 * plain printable ASCII, cut to a length, for the code's name and city fields.
 */
#include "pix/chave_pix.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "clientes/documento.hpp"
#include "comum/email.hpp"

namespace estudix::pix {

namespace {

// The cast to unsigned char keeps a negative char from reaching isxdigit, which is undefined
// behavior.
bool ehHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string minusculas(std::string_view texto) {
  std::string saida(texto);
  std::transform(saida.begin(), saida.end(), saida.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return saida;
}

// Example: "+55 (11) 98765-4321" gives 13 digits starting with "55". They are cut to
// "11987654321", which passes the checks and returns "+5511987654321". Eleven digits typed without
// the country code are kept as they are.
std::string celular(std::string_view chave) {
  auto digitos = clientes::apenasDigitos(chave);
  // Typed with or without the country code; the directory knows mobiles as +55, area code, 9 and 8 digits.
  if (digitos.size() == 13 && digitos.starts_with("55")) digitos = digitos.substr(2);
  // The area code cannot start with 0, and the third digit, right after the area code, must be 9.
  if (digitos.size() != 11 || digitos[0] == '0' || digitos[2] != '9') {
    throw std::invalid_argument("Celular inválido: use o DDD e os 9 dígitos, como (11) 98765-4321.");
  }
  return "+55" + digitos;
}

std::string aleatoria(std::string_view chave) {
  const auto texto = minusculas(chave);
  // Hyphen positions of the 8-4-4-4-12 layout; every other position must be a hex digit.
  static constexpr std::array<std::size_t, 4> hifens{8, 13, 18, 23};
  // The loop stops at the first character out of place.
  bool valida = texto.size() == 36;
  for (std::size_t i = 0; valida && i < texto.size(); ++i) {
    const bool hifen = std::find(hifens.begin(), hifens.end(), i) != hifens.end();
    valida = hifen ? texto[i] == '-' : ehHex(texto[i]);
  }
  if (!valida) throw std::invalid_argument("Chave aleatória inválida: cole a chave de 36 caracteres que o banco mostra.");
  return texto;
}

// Latin-1 letters with accents (U+00C0–U+00FF) and their plain letters; '\0' drops the character.
char semAcento(unsigned codigo) {
  static constexpr char kMapa[] =
      "AAAAAAACEEEEIIII" "DNOOOOO\0OUUUUY\0s" "aaaaaaaceeeeiiii" "\0nooooo\0ouuuuy\0y";
  // Indexed by codigo - 0xC0; textoSemAcentos calls this only for codes 0xC0 to 0xFF.
  return kMapa[codigo - 0xC0];
}

}  // namespace

bool tipoDeChaveValido(std::string_view tipo) {
  return tipo == "cpf" || tipo == "cnpj" || tipo == "email" || tipo == "celular" || tipo == "aleatoria";
}

// Returns the stored form of the key or throws. tipoDeChaveValido accepts exactly the five types
// handled here.
std::string normalizarChave(std::string_view tipo, std::string_view chave) {
  if (tipo == "cpf") {
    if (!clientes::cpfValido(chave)) throw std::invalid_argument("CPF inválido.");
    return clientes::apenasDigitos(chave);
  }
  if (tipo == "cnpj") {
    if (!clientes::cnpjValido(chave)) throw std::invalid_argument("CNPJ inválido.");
    return clientes::documentoSemMascara(chave);
  }
  if (tipo == "email") {
    // The directory keeps e-mail keys up to 77 characters, in lower case.
    if (chave.size() > 77 || !formaDeEmail(chave)) throw std::invalid_argument("E-mail inválido.");
    return minusculas(chave);
  }
  if (tipo == "celular") return celular(chave);
  if (tipo == "aleatoria") return aleatoria(chave);
  throw std::invalid_argument("Tipo de chave Pix desconhecido.");
}

// Reads UTF-8 one character at a time and writes at most maximo ASCII characters.
std::string textoSemAcentos(std::string_view texto, std::size_t maximo) {
  std::string saida;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const auto c = static_cast<unsigned char>(texto[i]);
    char simples = '\0';
    // Printable ASCII is kept; control characters become a space, which then collapses like any
    // other.
    if (c < 0x80) {
      simples = std::isprint(c) ? static_cast<char>(c) : ' ';
    } else if ((c & 0xE0) == 0xC0 && i + 1 < texto.size()) {
      const unsigned codigo = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(texto[i + 1]) & 0x3Fu);
      ++i;
      if (codigo >= 0xC0 && codigo <= 0xFF) simples = semAcento(codigo);
    } else {
      // Longer sequences (symbols, emoji) have no plain form: skip their continuation bytes.
      while (i + 1 < texto.size() && (static_cast<unsigned char>(texto[i + 1]) & 0xC0) == 0x80) ++i;
    }
    // Characters with no plain form are dropped.
    if (simples == '\0') continue;
    // No leading space and no run of spaces.
    if (simples == ' ' && (saida.empty() || saida.back() == ' ')) continue;
    saida += simples;
  }
  while (!saida.empty() && saida.back() == ' ') saida.pop_back();
  // Trailing spaces are trimmed both before and after the cut, so the cut never leaves one.
  // Example: "Ana  Maria" with maximo 4 collapses to "Ana Maria", is cut to "Ana ", and ends as
  // "Ana".
  if (saida.size() > maximo) saida.resize(maximo);
  while (!saida.empty() && saida.back() == ' ') saida.pop_back();
  return saida;
}

}  // namespace estudix::pix
