#pragma once
// This installation's identity towards the platform: a random id made once and kept in the data folder, and
// a name people recognise (the host's). ESTUDIX_COMPUTADOR_ID and ESTUDIX_COMPUTADOR_NOME override them:
// tests run several "computers" on one host.
#include <filesystem>
#include <string>

namespace estudix::publicacao {

struct Computador {
  std::string id;
  std::string nome;
};

Computador computadorDestaInstalacao(const std::filesystem::path& pastaDados);

}  // namespace estudix::publicacao
