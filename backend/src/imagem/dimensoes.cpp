#include <vips/vips.h>

#include "imagem/imagem.hpp"
#include "imagem/vips_global.hpp"

namespace estudix::imagem {

std::optional<Dimensoes> dimensoes(const fs::path& arquivo) {
  iniciarVips();
  // Only the header is read: libvips opens lazily and no pixel is decoded here.
  VipsImage* imagem = vips_image_new_from_file(arquivo.c_str(), nullptr);
  if (!imagem) {
    vips_error_clear();
    return std::nullopt;
  }
  Dimensoes lidas{vips_image_get_width(imagem), vips_image_get_height(imagem)};
  g_object_unref(imagem);
  return lidas;
}

}  // namespace estudix::imagem
