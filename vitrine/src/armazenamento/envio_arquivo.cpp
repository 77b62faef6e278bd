/*
 * Builds the HTTP reply for one stored file. It opens a reader on the store, sets the ETag, cache,
 * nosniff and optional download-name headers, then sends the file. A file no larger than one 256
 * KiB block is read into the body at once. A larger one is given to httplib as a sized content
 * provider, which asks for byte ranges from any offset, so a Range request resumes there.
 */
#include "armazenamento/envio_arquivo.hpp"

#include <memory>
#include <vector>

namespace estudix::vitrine {

namespace {

// Both the size limit for a single read and the size of each streamed chunk.
constexpr size_t kBloco = 256 * 1024;

std::string codificarRfc5987(const std::string& texto) {
  static const char* kHex = "0123456789ABCDEF";
  std::string saida;
  // Each byte other than ASCII letters, digits and -._~ becomes %XX in uppercase hex. For example,
  // "São" (UTF-8 bytes S C3 A3 o) becomes "S%C3%A3o".
  for (unsigned char c : texto) {
    if (std::isalnum(c) || std::string_view("-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      saida += static_cast<char>(c);
    } else {
      saida += '%';
      saida += kHex[c >> 4];
      saida += kHex[c & 15];
    }
  }
  return saida;
}

}  // namespace

std::string disposicaoAnexo(const std::string& nome) {
  std::string ascii;
  // Bytes outside printable ASCII, and the quote and backslash, become '_'. So "São.jpg" becomes
  // "S__o.jpg", one underscore for each UTF-8 byte.
  for (unsigned char c : nome) ascii += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? static_cast<char>(c) : '_';
  return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + codificarRfc5987(nome);
}

void enviarArquivo(httplib::Response& resposta, const Armazenamento& armazenamento, const std::string& sha256,
                   std::int64_t bytes, const std::string& tipo, CacheArquivo cache,
                   const std::optional<std::string>& nomeAnexo) {
  // Shared ownership lets the provider lambda, which httplib keeps after this function returns,
  // keep the reader open.
  std::shared_ptr<Armazenamento::Leitura> entrada = armazenamento.abrir(sha256);
  resposta.set_header("ETag", "\"" + sha256 + "\"");
  resposta.set_header("Cache-Control",
                      cache == CacheArquivo::revogavel ? "private, no-store" : "private, max-age=86400");
  resposta.set_header("X-Content-Type-Options", "nosniff");
  if (nomeAnexo) resposta.set_header("Content-Disposition", disposicaoAnexo(*nomeAnexo));
  // A file that fits in one block (a proof, a screen size) goes out in one read; larger ones are streamed a
  // block at a time through a buffer that is neither larger than the file nor zeroed for nothing.
  const auto tamanho = static_cast<size_t>(bytes);
  // The body is sized to the recorded byte count. A short read means the stored file is smaller
  // than recorded, and it is refused rather than sent short.
  if (tamanho <= kBloco) {
    std::string corpo(tamanho, '\0');
    if (entrada->ler(0, corpo.data(), tamanho) != tamanho) {
      throw std::runtime_error("arquivo guardado incompleto: " + sha256);
    }
    resposta.set_content(std::move(corpo), tipo);
    return;
  }
  resposta.set_content_provider(
      tamanho, tipo,
      [entrada, bloco = std::shared_ptr<char[]>(new char[kBloco])](size_t inicio, size_t quantos,
                                                                   httplib::DataSink& saida) {
        // Reads at most one block per call, starting at the offset httplib asks for. Zero bytes,
        // past the end or on a store failure, returns false and aborts the transfer.
        auto lidos = entrada->ler(inicio, bloco.get(), std::min(quantos, kBloco));
        if (lidos == 0) return false;
        return saida.write(bloco.get(), lidos);
      });
}

}  // namespace estudix::vitrine
