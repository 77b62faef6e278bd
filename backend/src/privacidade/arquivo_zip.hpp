#pragma once
// Writes a small ZIP of in-memory files (libzip) at a path the user chose: built under a temporary name in
// the same folder and renamed when complete, so a failure never leaves a truncated archive under the name.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace estudix::privacidade {

struct ArquivoNoZip {
  std::string nome;
  std::string conteudo;
};

// Throws std::runtime_error with a Portuguese message when the folder cannot be written.
void gravarZip(const std::filesystem::path& destino, const std::vector<ArquivoNoZip>& arquivos);

}  // namespace estudix::privacidade
