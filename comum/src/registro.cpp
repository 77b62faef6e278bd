#include "comum/registro.hpp"

#include <chrono>
#include <ctime>
#include <iostream>

namespace estudix {

Registro::Registro(const std::filesystem::path& arquivo) {
  if (!arquivo.empty()) arquivo_.open(arquivo, std::ios::app);
}

namespace {

std::string agoraLocal() {
  auto agora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm partes{};
#ifdef _WIN32
  localtime_s(&partes, &agora);
#else
  localtime_r(&agora, &partes);
#endif
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &partes);
  return texto;
}

}  // namespace

void Registro::escrever(std::string_view nivel, std::string_view mensagem) {
  std::string linha = agoraLocal();
  linha += ' ';
  linha += nivel;
  linha += ' ';
  linha += mensagem;
  linha += '\n';
  std::lock_guard trava(mutex_);
  if (arquivo_.is_open()) arquivo_ << linha << std::flush;
  std::cerr << linha << std::flush;
}

}  // namespace estudix
