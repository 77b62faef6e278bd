#pragma once
// Where the photo files live: a content-addressed store, each file named by the SHA-256 of its bytes.
//
// Promises every implementation keeps:
// - Writes are streamed and atomic: `receber` takes the bytes as they arrive while the hash and the CRC-32 are
//   computed; `concluir` makes the file visible under its name only when the hash is the announced one and the
//   content decodes as an image. A name never shows partial or unverified bytes.
// - Reads are streamed: any byte range of a stored file can be read without holding the file in memory (a
//   download resumes with `Range`, a ZIP is produced while it is sent).
// - `travar` excludes, across every process sharing the store, putting a file in place with its registration
//   and removing files no account holds, so a file being stored by one account is never removed under it.
//
// The local folder (`ArquivosGuardados`) is the implementation today; IMPLANTACAO.md says how an S3-compatible
// store plugs in for several machines.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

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

class Armazenamento {
 public:
  virtual ~Armazenamento() = default;

  // A file being received. Destroying it before `concluir` leaves nothing behind.
  class Gravacao {
   public:
    virtual ~Gravacao() = default;
    // False when the store refused the bytes (or more came than announced).
    virtual bool receber(const char* dados, std::size_t tamanho) = 0;
    // Verifies and keeps the file; throws ArquivoRecusado (nothing is kept then).
    virtual ArquivoVerificado concluir() = 0;
  };

  // A stored file opened for reading.
  class Leitura {
   public:
    virtual ~Leitura() = default;
    // Up to `tamanho` bytes from `inicio` into `destino`: fewer only at the end of the file; 0 past it or when
    // the store failed.
    virtual std::size_t ler(std::uint64_t inicio, char* destino, std::size_t tamanho) = 0;
  };

  // Held while the lock lasts.
  class Trava {
   public:
    virtual ~Trava() = default;
  };

  virtual bool existe(std::string_view sha256) const = 0;
  virtual std::unique_ptr<Gravacao> receber(std::string_view sha256, std::int64_t bytesEsperados) const = 0;
  // Throws std::runtime_error when the file is not stored.
  virtual std::unique_ptr<Leitura> abrir(std::string_view sha256) const = 0;
  virtual void remover(std::string_view sha256) const = 0;
  virtual std::unique_ptr<Trava> travar() const = 0;
};

}  // namespace estudix::vitrine
