#include "comum/email.hpp"

#include <algorithm>
#include <cctype>

namespace estudix {

bool formaDeEmail(std::string_view texto) {
  bool temBranco = std::any_of(texto.begin(), texto.end(), [](unsigned char c) { return std::isspace(c); });
  auto arroba = texto.find('@');
  if (temBranco || arroba == 0 || arroba == std::string_view::npos) return false;
  auto dominio = texto.substr(arroba + 1);
  if (dominio.find('@') != std::string_view::npos) return false;
  auto ponto = dominio.find('.', 1);
  // The first point after the domain's first character; any later one would leave even less after it.
  return ponto != std::string_view::npos && ponto + 1 < dominio.size();
}

}  // namespace estudix
