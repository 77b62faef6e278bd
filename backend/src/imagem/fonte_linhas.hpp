// A decoded photo seen as upright 8-bit RGB rows, read top to bottom once. Decoders that can stream (a
// baseline JPEG) never hold the whole image; the others hold it in one buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exif.hpp"

namespace estudix::imagem {

class FonteLinhas {
 public:
  virtual ~FonteLinhas() = default;

  int largura() const { return largura_; }
  int altura() const { return altura_; }
  // The source's EXIF (APP1 payload), empty when it has none.
  const Bytes& exif() const { return exif_; }
  // Something the user should know about how the photo was read (a RAW shown by its preview).
  const std::string& aviso() const { return aviso_; }
  void definirExif(Bytes exif) { exif_ = std::move(exif); }
  void definirAviso(std::string aviso) { aviso_ = std::move(aviso); }

  // Writes the next `n` rows (largura * 3 bytes each, no padding) to `destino`. Throws ErroImagem when the
  // data turns out to be damaged.
  virtual void ler(std::uint8_t* destino, int n) = 0;

 protected:
  int largura_ = 0;
  int altura_ = 0;

 private:
  Bytes exif_;
  std::string aviso_;
};

// Pixels already in memory, stored as the camera wrote them, read upright through the EXIF orientation:
// rotating while reading avoids a second full-size buffer.
class FonteBuffer final : public FonteLinhas {
 public:
  // `pixels` holds `largura` x `altura` RGB pixels as stored; `orientacao` is the EXIF value 1..8.
  FonteBuffer(std::vector<std::uint8_t> pixels, int largura, int altura, int orientacao);
  FonteBuffer(std::shared_ptr<const std::vector<std::uint8_t>> pixels, int largura, int altura, int orientacao);
  // Pixels owned by someone else (a decoder's own buffer), kept alive by `dono`: no copy of a full image.
  FonteBuffer(const std::uint8_t* pixels, std::shared_ptr<const void> dono, int largura, int altura, int orientacao);
  void ler(std::uint8_t* destino, int n) override;

 private:
  std::shared_ptr<const void> dono_;
  const std::uint8_t* pixels_ = nullptr;
  std::ptrdiff_t origem_ = 0;   // byte offset of upright (0, 0)
  std::ptrdiff_t passo_u_ = 0;  // bytes to the next upright column
  std::ptrdiff_t passo_v_ = 0;  // bytes to the next upright row
  int proxima_ = 0;
};

}  // namespace estudix::imagem
