#pragma once
// The photo store on a local folder, shared by every process on this machine: files named by their SHA-256
// under the data folder (`arquivos/ab/cd/abcd…`).
//
// A file arrives through `Recepcao`: its bytes are streamed to a temporary file in the same folder while the
// hash and the CRC-32 (the ZIP downloads need it) are computed; `concluir` keeps it only when the hash is the
// one announced and the content decodes as an image, and moves it into place with a rename, so a name on disk
// always holds complete, verified bytes. Nothing here holds a whole file in memory.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <sodium.h>

#include "armazenamento/armazenamento.hpp"
#include "comum/sistema/trava_de_arquivo.hpp"

namespace estudix::vitrine {

// An exclusive lock on the folder shared by every process on this machine (on its `.trava` file).
class TravaDosArquivos final : public Armazenamento::Trava {
 public:
  explicit TravaDosArquivos(const std::filesystem::path& arquivo) : trava_(arquivo) {}

 private:
  sistema::TravaDeArquivo trava_;
};

class ArquivosGuardados final : public Armazenamento {
 public:
  // Creates the folder; removes temporary files of uploads cut by a crash (only those: start-up never walks
  // the stored files).
  explicit ArquivosGuardados(std::filesystem::path pasta);

  std::filesystem::path caminho(std::string_view sha256) const;

  bool existe(std::string_view sha256) const override;
  std::unique_ptr<Gravacao> receber(std::string_view sha256, std::int64_t bytesEsperados) const override;
  std::unique_ptr<Leitura> abrir(std::string_view sha256) const override;
  void remover(std::string_view sha256) const override;
  std::unique_ptr<Trava> travar() const override { return std::make_unique<TravaDosArquivos>(pasta_ / ".trava"); }

 private:
  class Recepcao;
  class LeituraLocal;
  std::filesystem::path pasta_;
};

}  // namespace estudix::vitrine
