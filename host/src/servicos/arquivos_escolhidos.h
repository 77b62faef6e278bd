#pragma once
// The files the person picked in an open dialog during this run. The page may ask for a preview of these
// (a logo before it is saved) and of nothing else outside the data folder.

#include <filesystem>
#include <mutex>
#include <set>

#include "servicos/dialogos_de_teste.h"

namespace estudix::servicos {

class ArquivosEscolhidos {
 public:
  void lembrar(const Escolha& escolha);
  // The same file, whatever spelling of its path the page sends back ("..", links).
  bool contem(const std::filesystem::path& caminho) const;

 private:
  mutable std::mutex trava_;
  std::set<std::filesystem::path> caminhos_;
};

}  // namespace estudix::servicos
