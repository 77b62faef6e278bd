#include "comum/ordenacao.hpp"

#include <cstdint>

namespace estudix {

namespace {

// Base letters of U+00C0 … U+00FF, lower-case; 0 where the character has none (× and ÷ stay as they are).
constexpr const char* kLatin1 =
    "aaaaaaaceeeeiiii"  // À…Ï
    "dnooooo\0ouuuuyts"  // Ð…ß (× kept; Þ → t; ß handled apart)
    "aaaaaaaceeeeiiii"  // à…ï
    "dnooooo\0ouuuuyty";  // ð…ÿ (÷ kept; þ → t)

// Reads one code point; on an invalid sequence returns the single byte with `tamanho` 1 and `valido` false.
std::uint32_t lerCodigo(std::string_view texto, std::size_t i, std::size_t& tamanho, bool& valido) {
  const auto b0 = static_cast<unsigned char>(texto[i]);
  valido = true;
  tamanho = 1;
  if (b0 < 0x80) return b0;
  int extras = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extras < 0 || i + static_cast<std::size_t>(extras) >= texto.size()) {
    valido = false;
    return b0;
  }
  std::uint32_t codigo = b0 & (0x3F >> extras);
  for (int k = 1; k <= extras; ++k) {
    const auto b = static_cast<unsigned char>(texto[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      valido = false;
      return b0;
    }
    codigo = (codigo << 6) | (b & 0x3F);
  }
  tamanho = static_cast<std::size_t>(extras) + 1;
  return codigo;
}

}  // namespace

std::string dobrarTexto(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    std::size_t tamanho;
    bool valido;
    const auto codigo = lerCodigo(texto, i, tamanho, valido);
    if (valido && codigo < 0x80) {
      saida.push_back(codigo >= 'A' && codigo <= 'Z' ? static_cast<char>(codigo + 32) : static_cast<char>(codigo));
    } else if (valido && codigo == 0xDF) {
      saida += "ss";
    } else if (valido && codigo >= 0xC0 && codigo <= 0xFF && kLatin1[codigo - 0xC0] != '\0') {
      saida.push_back(kLatin1[codigo - 0xC0]);
    } else {
      saida.append(texto.substr(i, tamanho));
    }
    i += tamanho;
  }
  return saida;
}

int compararPortugues(std::string_view a, std::string_view b) {
  const auto da = dobrarTexto(a);
  const auto db = dobrarTexto(b);
  if (int c = da.compare(db); c != 0) return c;
  return a.compare(b);
}

}  // namespace estudix
