/*
 * Decodes percent escapes by scanning left to right. It turns each complete two-digit hex escape
 * into one byte and copies every other character unchanged.
 */
#include "util/percentual.h"

#include <cctype>

namespace estudix::util {

namespace {
// Maps one hex digit, in either case, to 0–15. It returns -1 for anything else, and that makes the
// caller keep the escape as typed.
int valor_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string decodificar_percentual(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  for (size_t i = 0; i < texto.size(); ++i) {
    // An escape starts only when two more characters follow it, so a trailing "%" or "%4" is
    // copied as is.
    if (texto[i] == '%' && i + 2 < texto.size()) {
      const int alto = valor_hex(texto[i + 1]);
      const int baixo = valor_hex(texto[i + 2]);
      if (alto >= 0 && baixo >= 0) {
        // For example "%2F" gives alto 2 and baixo 15, so 2*16+15 = 47, the slash. Then i += 2 and
        // the loop's ++i skip both digits.
        saida.push_back(static_cast<char>(alto * 16 + baixo));
        i += 2;
        continue;
      }
    }
    saida.push_back(texto[i]);
  }
  return saida;
}

}  // namespace estudix::util
