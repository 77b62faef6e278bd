/*
 * Writes a ZIP from in-memory files in three steps. It builds the archive under a hidden temporary
 * name beside the destination, adds each file from the caller's buffers, and renames the result
 * over the destination. Each failure removes the temporary file where one was written and throws
 * through `falhar`.
 */
#include "privacidade/arquivo_zip.hpp"

#include <zip.h>

#include <random>
#include <stdexcept>

namespace estudix::privacidade {

namespace {

std::filesystem::path nomeTemporario(const std::filesystem::path& destino) {
  std::random_device aleatorio;
  // For example, "fotos.zip" gets a name like ".fotos.zip.<random>.tmp" in the same folder, so the
  // final rename stays on one file system.
  return destino.parent_path() / ("." + destino.filename().string() + "." + std::to_string(aleatorio()) + ".tmp");
}

[[noreturn]] void falhar(const std::string& motivo) {
  throw std::runtime_error("Não foi possível gravar o arquivo: " + motivo);
}

}  // namespace

void gravarZip(const std::filesystem::path& destino, const std::vector<ArquivoNoZip>& arquivos) {
  const auto temporario = nomeTemporario(destino);
  int erro = 0;
  // With ZIP_EXCL, opening fails if the temporary name already exists instead of reusing that
  // file.
  zip_t* zip = zip_open(temporario.c_str(), ZIP_CREATE | ZIP_EXCL, &erro);
  if (!zip) {
    zip_error_t detalhe;
    // libzip gives only a numeric code here; this turns it into a readable message.
    zip_error_init_with_code(&detalhe, erro);
    std::string motivo = zip_error_strerror(&detalhe);
    zip_error_fini(&detalhe);
    falhar(motivo);
  }
  for (const auto& arquivo : arquivos) {
    // libzip reads the buffer at zip_close, so the caller's strings must outlive it (they do: `arquivos`).
    zip_source_t* fonte = zip_source_buffer(zip, arquivo.conteudo.data(), arquivo.conteudo.size(), 0);
    if (!fonte || zip_file_add(zip, arquivo.nome.c_str(), fonte, ZIP_FL_ENC_UTF_8) < 0) {
      if (fonte) zip_source_free(fonte);
      std::string motivo = zip_strerror(zip);
      zip_discard(zip);
      std::error_code ignorado;
      std::filesystem::remove(temporario, ignorado);
      falhar(motivo);
    }
  }
  // Files are written only at close; on failure the handle is discarded and the partial file
  // removed.
  if (zip_close(zip) < 0) {
    std::string motivo = zip_strerror(zip);
    zip_discard(zip);
    std::error_code ignorado;
    std::filesystem::remove(temporario, ignorado);
    falhar(motivo);
  }
  std::error_code erroRenomear;
  // The rename replaces an existing file at `destino`, so an earlier archive stays until the new
  // one is complete.
  std::filesystem::rename(temporario, destino, erroRenomear);
  if (erroRenomear) {
    std::error_code ignorado;
    std::filesystem::remove(temporario, ignorado);
    falhar(erroRenomear.message());
  }
}

}  // namespace estudix::privacidade
