#include "comum/registro.hpp"

#include <iostream>

#include "comum/relogio.hpp"

namespace estudix {

Registro::Registro(const std::filesystem::path& arquivo) {
  if (!arquivo.empty()) arquivo_.open(arquivo, std::ios::app);
}

void Registro::escrever(std::string_view nivel, std::string_view mensagem) {
  std::string linha = agoraIsoLocal();
  linha += ' ';
  linha += nivel;
  linha += ' ';
  linha += mensagem;
  linha += '\n';
  std::lock_guard trava(mutex_);
  if (arquivo_.is_open()) {
    arquivo_.clear();  // a write that failed (disk full) must not silence every later one
    arquivo_ << linha << std::flush;
  }
  std::cerr << linha << std::flush;
}

}  // namespace estudix
