#pragma once
// Photo files on disk, named by their SHA-256 under the data folder (`arquivos/ab/cd/abcd…`).
//
// A file arrives through `Recepcao`: its bytes are streamed to a temporary file in the same folder while the
// hash and the CRC-32 (the ZIP downloads need it) are computed; `concluir` keeps it only when the hash is the
// one announced and the content decodes as an image, and moves it into place with a rename, so a name on disk
// always holds complete, verified bytes. Nothing here holds a whole file in memory.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include <sodium.h>

#include "comum/sistema/trava_de_arquivo.hpp"

namespace estudix::vitrine {

inline constexpr std::int64_t kMaxBytesArquivo = 50LL * 1024 * 1024;

bool pareceSha256(std::string_view texto);

struct ArquivoVerificado {
  std::string sha256;
  std::int64_t bytes = 0;
  std::uint32_t crc32 = 0;
  std::string tipo;  // the image's MIME type
};

// Why a received file was not kept.
enum class RecusaArquivo { HashDivergente, TamanhoDivergente, ImagemInvalida };

class ArquivoRecusado : public std::runtime_error {
 public:
  ArquivoRecusado(RecusaArquivo motivo, const std::string& texto) : std::runtime_error(texto), motivo_(motivo) {}
  RecusaArquivo motivo() const { return motivo_; }

 private:
  RecusaArquivo motivo_;
};

// An exclusive lock on the folder shared by every process on this machine (on its `.trava` file), held while a
// file is put in place with its registration or while unused files are removed.
using TravaDosArquivos = sistema::TravaDeArquivo;

class ArquivosGuardados {
 public:
  explicit ArquivosGuardados(std::filesystem::path pasta);

  std::filesystem::path caminho(std::string_view sha256) const;
  bool existe(std::string_view sha256) const;

  class Recepcao {
   public:
    ~Recepcao();
    Recepcao(const Recepcao&) = delete;
    Recepcao& operator=(const Recepcao&) = delete;

    // False when the disk refused the bytes.
    bool receber(const char* dados, size_t tamanho);
    // Verifies and keeps the file; throws ArquivoRecusado (the temporary file is removed either way).
    ArquivoVerificado concluir();

   private:
    friend class ArquivosGuardados;
    Recepcao(const ArquivosGuardados& dono, std::string sha256, std::int64_t bytesEsperados);

    const ArquivosGuardados& dono_;
    std::string sha256_;
    std::int64_t bytesEsperados_;
    std::int64_t recebidos_ = 0;
    std::filesystem::path temporario_;
    std::FILE* saida_ = nullptr;
    crypto_hash_sha256_state hash_{};
    unsigned long crc_ = 0;
  };

  Recepcao receber(std::string_view sha256, std::int64_t bytesEsperados) const;

  // Putting a file in place together with its registration, and removing files nobody refers to, each run
  // under this lock: a file another account (in this process or another) is storing at this moment is never
  // removed under it.
  TravaDosArquivos travar() const { return TravaDosArquivos(pasta_ / ".trava"); }
  void remover(std::string_view sha256) const;

 private:
  std::filesystem::path pasta_;
};

}  // namespace estudix::vitrine
