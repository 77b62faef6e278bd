/*
 * Replaces the five characters that are special in HTML text and attribute values with entity
 * references and copies every other byte unchanged.
 */
#include "comum/html.hpp"

namespace estudix {

std::string escaparHtml(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  for (char c : texto) {
    switch (c) {
      case '&': saida += "&amp;"; break;
      case '<': saida += "&lt;"; break;
      case '>': saida += "&gt;"; break;
      case '"': saida += "&quot;"; break;
      case '\'': saida += "&#39;"; break;
      default: saida += c;
    }
  }
  return saida;
}

}  // namespace estudix
