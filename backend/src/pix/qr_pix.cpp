/*
 * Turns a text into a PNG QR code. libqrencode makes the module grid, the loop paints it into an
 * 8-bit grayscale buffer with a white margin, libvips encodes that buffer as PNG, and qrDataUrl
 * wraps the bytes in base64 through libsodium.
 */
#include "pix/qr_pix.hpp"

#include <qrencode.h>
#include <sodium.h>
#include <vips/vips8>

#include <memory>
#include <stdexcept>
#include <vector>

#include "imagem/vips_global.hpp"

namespace estudix::pix {

namespace {

constexpr int kMargem = 4;

std::string base64(const std::string& bytes) {
  // sodium_base64_encoded_len counts room for the NUL that sodium_bin2base64 writes, so the string
  // holds one byte more than the text.
  std::string saida(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(saida.data(), saida.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  saida.pop_back();  // the terminating NUL
  return saida;
}

}  // namespace

std::string qrPng(const std::string& texto, int escala) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
      QRcode_encodeString8bit(texto.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!qr) throw std::runtime_error("não foi possível gerar o QR code");
  // Example: a symbol 25 modules wide at scale 8 gives (25 + 2·4)·8 = 264 pixels per side.
  const int lado = (qr->width + 2 * kMargem) * escala;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(lado) * lado, 255);
  for (int y = 0; y < qr->width; ++y) {
    for (int x = 0; x < qr->width; ++x) {
      if (!(qr->data[y * qr->width + x] & 1)) continue;  // bit 0: a dark module
      for (int dy = 0; dy < escala; ++dy) {
        // Module (x, y) covers pixel rows (y+4)·escala to (y+4)·escala+escala−1 and the same span
        // of columns from (x+4)·escala, which leaves the margin white.
        auto* linha = pixels.data() + static_cast<std::size_t>((y + kMargem) * escala + dy) * lado;
        std::fill_n(linha + (x + kMargem) * escala, escala, 0);
      }
    }
  }
  imagem::iniciarVips();
  auto imagem = vips::VImage::new_from_memory(pixels.data(), pixels.size(), lado, lado, 1, VIPS_FORMAT_UCHAR);
  void* buffer = nullptr;
  size_t tamanho = 0;
  // write_to_buffer allocates the PNG with GLib, so the bytes are copied into the string before
  // g_free releases the buffer.
  imagem.write_to_buffer(".png", &buffer, &tamanho);
  std::string png(static_cast<const char*>(buffer), tamanho);
  g_free(buffer);
  return png;
}

std::string qrDataUrl(const std::string& texto) { return "data:image/png;base64," + base64(qrPng(texto)); }

}  // namespace estudix::pix
