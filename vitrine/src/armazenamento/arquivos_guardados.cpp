/*
 * Keeps photo files in a local folder, each under pasta/ab/cd/<hash>. An upload streams into a
 * temporary file in the .recebendo folder while a libsodium SHA-256 and a zlib CRC-32 are updated
 * with each chunk. concluir checks the size, the hash and the image type, in that order, and
 * renames the file into its sharded path, so a stored name only ever appears with complete bytes.
 * Reading opens one positional descriptor that serves any offset. The constructor deletes partial
 * uploads older than an hour.
 */
#include "armazenamento/arquivos_guardados.hpp"

#include <zlib.h>

#include <chrono>
#include <system_error>

#include "comum/sistema/gravacao_no_disco.hpp"
#include "comum/sistema/leitura_posicional.hpp"
#include "comum/token.hpp"
#include "galerias/verificacao_imagem.hpp"

namespace estudix::vitrine {

bool pareceSha256(std::string_view texto) {
  // Exactly 64 lowercase hex digits. Uppercase is rejected, matching the lowercase hex that
  // concluir computes.
  return texto.size() == 64 && texto.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

namespace {

// Uploads being received, one folder for all, on the same disk as the stored files so a rename puts one in place.
std::filesystem::path pastaRecebendo(const std::filesystem::path& pasta) { return pasta / ".recebendo"; }

// An upload that has not written a byte for this long was cut by a crash (a live one writes continuously).
constexpr auto kParcialAbandonado = std::chrono::hours(1);

}  // namespace

class ArquivosGuardados::Recepcao final : public Armazenamento::Gravacao {
 public:
  Recepcao(const ArquivosGuardados& dono, std::string sha256, std::int64_t bytesEsperados);
  ~Recepcao() override;
  Recepcao(const Recepcao&) = delete;
  Recepcao& operator=(const Recepcao&) = delete;

  bool receber(const char* dados, size_t tamanho) override;
  ArquivoVerificado concluir() override;

 private:
  const ArquivosGuardados& dono_;
  std::string sha256_;
  std::int64_t bytesEsperados_;
  // Counts every byte offered, including any past the announced size, so concluir can report the
  // mismatch.
  std::int64_t recebidos_ = 0;
  std::filesystem::path temporario_;
  std::FILE* saida_ = nullptr;
  // Updated chunk by chunk, so the whole file is never held in memory to hash it.
  crypto_hash_sha256_state hash_{};
  unsigned long crc_ = 0;
};

// One descriptor serves any number of ranges, from any position.
class ArquivosGuardados::LeituraLocal final : public Armazenamento::Leitura {
 public:
  explicit LeituraLocal(const std::filesystem::path& caminho) try : arquivo_(caminho) {
  } catch (const std::system_error&) {
    throw std::runtime_error("arquivo guardado ausente: " + caminho.string());
  }

  std::size_t ler(std::uint64_t inicio, char* destino, std::size_t tamanho) override {
    return arquivo_.ler(inicio, destino, tamanho);
  }

 private:
  sistema::LeituraPosicional arquivo_;
};

ArquivosGuardados::ArquivosGuardados(std::filesystem::path pasta) : pasta_(std::move(pasta)) {
  // Also creates the store folder itself when it is missing.
  std::filesystem::create_directories(pastaRecebendo(pasta_));
  // Uploads cut by a crash leave their temporary files behind; nothing else will ever pick them up. Only the
  // uploads folder is read (never every stored file), and only old ones go: another process may be receiving.
  std::error_code erro;
  // Cutoff is now minus one hour. Only files last written before it are treated as abandoned.
  const auto limite = std::filesystem::file_time_type::clock::now() - kParcialAbandonado;
  // The error_code overloads make a missing folder or an unreadable entry skip silently, so
  // start-up never fails because of this cleanup.
  for (const auto& entrada : std::filesystem::directory_iterator(pastaRecebendo(pasta_), erro)) {
    if (entrada.is_regular_file(erro) && entrada.last_write_time(erro) < limite)
      std::filesystem::remove(entrada.path(), erro);
  }
}

std::filesystem::path ArquivosGuardados::caminho(std::string_view sha256) const {
  // The first two pairs of hex digits become two folder levels. For example, abcd… is stored at
  // pasta/ab/cd/abcd….
  return pasta_ / std::string(sha256.substr(0, 2)) / std::string(sha256.substr(2, 2)) / std::string(sha256);
}

bool ArquivosGuardados::existe(std::string_view sha256) const {
  std::error_code erro;
  // Any error, such as a missing folder, yields false instead of throwing.
  return std::filesystem::is_regular_file(caminho(sha256), erro);
}

void ArquivosGuardados::remover(std::string_view sha256) const {
  std::error_code erro;
  // Removing a file that is not there is not an error.
  std::filesystem::remove(caminho(sha256), erro);
}

std::unique_ptr<Armazenamento::Gravacao> ArquivosGuardados::receber(std::string_view sha256,
                                                                     std::int64_t bytesEsperados) const {
  return std::make_unique<Recepcao>(*this, std::string(sha256), bytesEsperados);
}

std::unique_ptr<Armazenamento::Leitura> ArquivosGuardados::abrir(std::string_view sha256) const {
  return std::make_unique<LeituraLocal>(caminho(sha256));
}

ArquivosGuardados::Recepcao::Recepcao(const ArquivosGuardados& dono, std::string sha256,
                                      std::int64_t bytesEsperados)
    : dono_(dono), sha256_(std::move(sha256)), bytesEsperados_(bytesEsperados) {
  auto destino = dono_.caminho(sha256_);
  // Creates the shard folders up front, so the final rename has a destination.
  std::filesystem::create_directories(destino.parent_path());
  // A random suffix: two uploads of the same file at once must not write into one temporary file.
  temporario_ = pastaRecebendo(dono_.pasta_) / (sha256_ + "." + seguranca::gerarToken().substr(0, 16) + ".parcial");
  saida_ = std::fopen(temporario_.c_str(), "wb");
  // Reports the errno from fopen.
  if (!saida_) throw std::system_error(errno, std::generic_category(), "não foi possível criar " + temporario_.string());
  crypto_hash_sha256_init(&hash_);
  // crc32 called with a null buffer returns zlib's initial CRC value.
  crc_ = ::crc32(0L, Z_NULL, 0);
}

ArquivosGuardados::Recepcao::~Recepcao() {
  // After a successful concluir the temporary file has already been renamed away, so the removal
  // finds nothing. After a refusal, or when the upload is abandoned, it deletes the partial file.
  if (saida_) std::fclose(saida_);
  std::error_code erro;
  std::filesystem::remove(temporario_, erro);
}

bool ArquivosGuardados::Recepcao::receber(const char* dados, size_t tamanho) {
  recebidos_ += static_cast<std::int64_t>(tamanho);
  // Once the total passes the announced size, the chunk is neither hashed nor written, and the
  // count stays too high for concluir to accept.
  if (recebidos_ > bytesEsperados_) return false;
  crypto_hash_sha256_update(&hash_, reinterpret_cast<const unsigned char*>(dados), tamanho);
  crc_ = ::crc32(crc_, reinterpret_cast<const Bytef*>(dados), static_cast<uInt>(tamanho));
  // A short write also reports the bytes as refused.
  return std::fwrite(dados, 1, tamanho, saida_) == tamanho;
}

ArquivoVerificado ArquivosGuardados::Recepcao::concluir() {
  // The file is flushed and closed before any check, so the image check and the rename see a
  // complete, closed file. A failed flush stops everything as an I/O error rather than a refusal.
  bool gravou = sistema::levarAoDisco(saida_);
  std::fclose(saida_);
  saida_ = nullptr;
  if (!gravou) throw std::runtime_error("falha ao gravar " + temporario_.string());
  // The cheap size check comes first, before the hash is finalized and before the image is
  // decoded.
  if (recebidos_ != bytesEsperados_) {
    throw ArquivoRecusado(RecusaArquivo::TamanhoDivergente, "O arquivo chegou com " + std::to_string(recebidos_) +
                                                                " bytes; eram esperados " +
                                                                std::to_string(bytesEsperados_) + ".");
  }
  unsigned char resumo[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&hash_, resumo);
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  // libsodium writes lowercase hex, so the announced hash must be lowercase to match.
  sodium_bin2hex(hex, sizeof hex, resumo, sizeof resumo);
  if (sha256_ != hex) {
    throw ArquivoRecusado(RecusaArquivo::HashDivergente,
                          "O conteúdo recebido não confere com o SHA-256 informado.");
  }
  // The type is decoded from the file on disk, not from memory.
  auto tipo = tipoDaImagem(temporario_);
  if (!tipo) throw ArquivoRecusado(RecusaArquivo::ImagemInvalida, "O arquivo não é uma imagem JPEG, PNG ou WebP válida.");
  // Both paths are on the same disk, so the rename moves the file into place in one step.
  std::filesystem::rename(temporario_, dono_.caminho(sha256_));
  // zlib keeps the CRC in an unsigned long, and its value fits in 32 bits.
  return ArquivoVerificado{sha256_, recebidos_, static_cast<std::uint32_t>(crc_), *tipo};
}

}  // namespace estudix::vitrine
