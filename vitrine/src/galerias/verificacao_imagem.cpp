#include "galerias/verificacao_imagem.hpp"

#include <vips/vips.h>

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace estudix::vitrine {

namespace {

std::optional<std::string> tipoPelaAssinatura(const std::filesystem::path& arquivo) {
  std::array<char, 12> inicio{};
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada.read(inicio.data(), inicio.size())) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(inicio.data());
  if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "image/jpeg";
  if (std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return "image/png";
  if (std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0) return "image/webp";
  return std::nullopt;
}

// Decodes every pixel once, streaming. A JPEG is decoded at 1/8 scale: the whole entropy-coded stream is
// still read (so truncation and corrupt data fail) at a fraction of the cost of a full decode.
bool decodificaAteOFim(const std::filesystem::path& arquivo, const std::string& tipo) {
  VipsImage* imagem = tipo == "image/jpeg"
                          ? vips_image_new_from_file(arquivo.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, "shrink", 8,
                                                     "fail_on", VIPS_FAIL_ON_ERROR, nullptr)
                          : vips_image_new_from_file(arquivo.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                                     VIPS_FAIL_ON_ERROR, nullptr);
  if (!imagem) {
    vips_error_clear();
    return false;
  }
  double media = 0;
  bool decodificou = vips_avg(imagem, &media, nullptr) == 0;
  g_object_unref(imagem);
  if (!decodificou) vips_error_clear();
  return decodificou;
}

}  // namespace

void iniciarVerificacaoImagem(const char* nomePrograma) {
  if (VIPS_INIT(nomePrograma) != 0) throw std::runtime_error("libvips não iniciou");
  // Uploads are checked in parallel by the server's threads; one vips thread each is enough.
  vips_concurrency_set(1);
  vips_cache_set_max(0);
}

std::optional<std::string> tipoDaImagem(const std::filesystem::path& arquivo) {
  auto tipo = tipoPelaAssinatura(arquivo);
  if (!tipo || !decodificaAteOFim(arquivo, *tipo)) return std::nullopt;
  return tipo;
}

}  // namespace estudix::vitrine
