// Camera RAW files: LibRaw develops them; a file the installed LibRaw cannot develop (a body newer than the
// library) still carries a full-size JPEG preview, which is used instead and reported.
#include <libraw/libraw.h>

#include <exiv2/exiv2.hpp>
#include <algorithm>
#include <mutex>
#include <optional>

#include "decodificacao.hpp"
#include "motivos.hpp"

namespace estudix::imagem {

namespace {

// A preview smaller than a thumbnail is not a usable stand-in for the photo.
constexpr int kLadoMinimoPrevia = 480;

// Development takes several hundred MB and already uses every core: one at a time per process.
std::mutex exclusaoRevelacao;

struct Previa {
  Bytes dados;
  bool tiff = false;  // the metadata library hands some previews over wrapped in a TIFF
  int orientacao = 1;
  int largura = 0;
  int altura = 0;
};

// LibRaw's `flip` (0, 3, 5, 6) as an EXIF orientation.
int orientacaoDeFlip(int flip) {
  switch (flip) {
    case 3: return 3;
    case 5: return 8;
    case 6: return 6;
    default: return 1;
  }
}

void configurar(LibRaw& revelador, bool meioTamanho) {
  auto& p = revelador.imgdata.params;
  p.output_color = 1;  // sRGB
  p.output_bps = 8;
  p.use_camera_wb = 1;
  p.user_qual = 2;  // PPG: close to AHD for proofs at about 60 % of its time
  p.half_size = meioTamanho ? 1 : 0;
}

std::optional<Previa> previaLibRaw(LibRaw& revelador) {
  const auto& miniatura = revelador.imgdata.thumbnail;
  if (std::max(miniatura.twidth, miniatura.theight) < kLadoMinimoPrevia) return std::nullopt;
  if (revelador.unpack_thumb() != LIBRAW_SUCCESS || miniatura.tformat != LIBRAW_THUMBNAIL_JPEG || !miniatura.thumb)
    return std::nullopt;
  Previa previa;
  previa.dados.assign(miniatura.thumb, miniatura.thumb + miniatura.tlength);
  previa.orientacao = orientacaoDeFlip(revelador.imgdata.sizes.flip);
  previa.largura = miniatura.twidth;
  previa.altura = miniatura.theight;
  return previa;
}

// The metadata library knows the preview layout of bodies LibRaw cannot open at all.
std::optional<Previa> previaExiv2(const fs::path& arquivo) {
  iniciarExiv2();
  try {
    auto imagem = Exiv2::ImageFactory::open(arquivo.string());
    imagem->readMetadata();
    Exiv2::PreviewManager gerente(*imagem);
    const auto lista = gerente.getPreviewProperties();
    const Exiv2::PreviewProperties* maior = nullptr;
    for (const auto& p : lista)
      if ((p.mimeType_ == "image/jpeg" || p.mimeType_ == "image/tiff") &&
          (!maior || p.width_ * p.height_ > maior->width_ * maior->height_))
        maior = &p;
    if (!maior || std::max(maior->width_, maior->height_) < static_cast<uint32_t>(kLadoMinimoPrevia)) return std::nullopt;
    const Exiv2::PreviewImage img = gerente.getPreviewImage(*maior);
    Previa previa;
    previa.dados.assign(img.pData(), img.pData() + img.size());
    previa.tiff = maior->mimeType_ == "image/tiff";
    previa.largura = static_cast<int>(maior->width_);
    previa.altura = static_cast<int>(maior->height_);
    const auto& exif = imagem->exifData();
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (it != exif.end() && it->count() > 0) previa.orientacao = static_cast<int>(it->toLong());
    if (previa.orientacao < 1 || previa.orientacao > 8) previa.orientacao = 1;
    return previa;
  } catch (const Exiv2::Error&) {
    return std::nullopt;
  }
}

std::unique_ptr<FonteLinhas> fonteDaPrevia(Previa previa, const Opcoes& opcoes, const PedidoLeitura& pedido) {
  if (previa.tiff) return abrirVipsMemoria(previa.dados, previa.orientacao, opcoes);
  return abrirJpegMemoria(std::move(previa.dados), previa.orientacao, opcoes, pedido);
}

std::string avisoPrevia(const Previa& previa) {
  return "RAW desta câmera não é revelado pela versão instalada; usada a prévia JPEG embutida (" +
         std::to_string(previa.largura) + "×" + std::to_string(previa.altura) + ")";
}

// A RAW whose sensor data was stripped (only its metadata left, as sample files often are) would develop into
// an even grey frame: refused like a truncated JPEG, with the reason.
ErroImagem erroSemDados() {
  return ErroImagem(Falha::raw_sem_imagem, "O arquivo RAW não contém os dados da imagem (só os metadados)");
}

// Before unpacking: where the sensor data should start (and end) against the file's size.
void verificarDadosPresentes(LibRaw& revelador, const fs::path& arquivo) {
  std::error_code erro;
  const auto tamanho = static_cast<std::int64_t>(fs::file_size(arquivo, erro));
  if (erro) return;
  const auto& dados = revelador.get_internal_data_pointer()->unpacker_data;
  if (dados.data_offset >= tamanho) throw erroSemDados();
  if (dados.data_size > 0 && dados.data_offset + static_cast<std::int64_t>(dados.data_size) > tamanho)
    throw erroPadrao(Falha::truncado);
}

// After unpacking: data read past a stripped file's end comes back as one repeated value.
bool sensorUniforme(const LibRaw& revelador) {
  const auto& bruto = revelador.imgdata.rawdata;
  const auto& s = revelador.imgdata.sizes;
  const std::size_t amostras = static_cast<std::size_t>(s.raw_width) * s.raw_height;
  const std::uint16_t* valores = bruto.raw_image;
  std::size_t passo = 1, total = amostras;
  if (!valores && bruto.color3_image) valores = &bruto.color3_image[0][0], total = amostras * 3;
  if (!valores && bruto.color4_image) valores = &bruto.color4_image[0][0], total = amostras * 4;
  if (!valores || total < 2) return false;
  passo = std::max<std::size_t>(1, total / 65536);
  for (std::size_t i = passo; i < total; i += passo)
    if (valores[i] != valores[0]) return false;
  return true;
}

// Full development into an upright RGB buffer; null when LibRaw cannot develop this file.
std::unique_ptr<FonteLinhas> revelar(LibRaw& revelador) {
  std::lock_guard<std::mutex> vez(exclusaoRevelacao);
  if (revelador.unpack() != LIBRAW_SUCCESS) return nullptr;
  if (sensorUniforme(revelador)) throw erroSemDados();
  if (revelador.dcraw_process() != LIBRAW_SUCCESS) return nullptr;
  int erro = 0;
  libraw_processed_image_t* imagem = revelador.dcraw_make_mem_image(&erro);
  if (!imagem || erro != LIBRAW_SUCCESS || imagem->type != LIBRAW_IMAGE_BITMAP || imagem->colors != 3 ||
      imagem->bits != 8) {
    if (imagem) LibRaw::dcraw_clear_mem(imagem);
    return nullptr;
  }
  std::shared_ptr<const libraw_processed_image_t> dono(imagem, [](const libraw_processed_image_t* i) {
    LibRaw::dcraw_clear_mem(const_cast<libraw_processed_image_t*>(i));
  });
  revelador.recycle();  // the working buffers go before the pixels travel on
  return std::make_unique<FonteBuffer>(imagem->data, std::move(dono), imagem->width, imagem->height, 1);
}

}  // namespace

std::unique_ptr<FonteLinhas> abrirRaw(const fs::path& arquivo, const Opcoes& opcoes, const PedidoLeitura& pedido) {
  auto revelador = std::make_unique<LibRaw>();  // large: keep it off the worker's stack
  configurar(*revelador, pedido.lado_minimo > 0);
  const bool aberto = revelador->open_file(arquivo.c_str()) == LIBRAW_SUCCESS;

  std::unique_ptr<FonteLinhas> fonte;
  std::optional<Previa> previa;
  if (aberto) {
    verificarTamanho(revelador->imgdata.sizes.raw_width, revelador->imgdata.sizes.raw_height, opcoes);
    verificarDadosPresentes(*revelador, arquivo);
    // A thumbnail comes from the embedded preview when it is large enough: no development needed.
    if (pedido.lado_minimo > 0 &&
        std::max(revelador->imgdata.thumbnail.twidth, revelador->imgdata.thumbnail.theight) >= pedido.lado_minimo)
      previa = previaLibRaw(*revelador);
    if (previa) return fonteDaPrevia(std::move(*previa), opcoes, pedido);
    fonte = revelar(*revelador);
    if (!fonte) previa = previaLibRaw(*revelador);
  }
  if (!fonte && !previa) previa = previaExiv2(arquivo);
  if (!fonte && !previa) throw erroPadrao(Falha::raw_sem_imagem);

  Bytes exif = exifDeRaw(arquivo);
  if (!fonte) {
    const std::string aviso = avisoPrevia(*previa);
    fonte = fonteDaPrevia(std::move(*previa), opcoes, pedido);
    fonte->definirAviso(aviso);
  }
  fonte->definirExif(std::move(exif));
  return fonte;
}

}  // namespace estudix::imagem
