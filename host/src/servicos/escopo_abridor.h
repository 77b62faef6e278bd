#pragma once
// What the page may hand to the system's opener.

#include <string_view>

namespace estudix::servicos {

// Only "mailto:", "tel:", "http://" and "https://" addresses; anything else (file:, javascript:, a program
// path) is refused.
bool endereco_permitido(std::string_view endereco);

}  // namespace estudix::servicos
