// PNG, TIFF, WebP, HEIF, and JPEGs that need colour management (CMYK, an embedded profile, Adobe RGB marked in
// EXIF) are read by libvips, converted to 8-bit sRGB, flattened on white (JPEG has no transparency) and read in
// strips.
#include <lcms2.h>

#include <cstring>
#include <memory>

#include "metadados.hpp"

#include "decodificacao.hpp"
#include "formato.hpp"
#include "motivos.hpp"
#include "vips_global.hpp"

namespace estudix::imagem {

namespace {

using vips::VImage;

// An Adobe RGB (1998) compatible profile (its published primaries, D65 white, gamma 563/256), made once: a
// file marked Adobe RGB only in EXIF is converted exactly as if it embedded this profile.
const Bytes& perfilAdobeRgb() {
  static const Bytes perfil = [] {
    const cmsCIExyY branco{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primarias{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gama = cmsBuildGamma(nullptr, 563.0 / 256.0);
    cmsToneCurve* curvas[3] = {gama, gama, gama};
    cmsHPROFILE h = cmsCreateRGBProfile(&branco, &primarias, curvas);
    cmsFreeToneCurve(gama);
    Bytes bytes;
    cmsUInt32Number tamanho = 0;
    if (h && cmsSaveProfileToMem(h, nullptr, &tamanho) && tamanho > 0) {
      bytes.resize(tamanho);
      if (!cmsSaveProfileToMem(h, bytes.data(), &tamanho)) bytes.clear();
    }
    if (h) cmsCloseProfile(h);
    return bytes;
  }();
  return perfil;
}

VImage paraSrgb(VImage imagem, bool adobeRgb) {
  if (adobeRgb && !imagem.get_typeof(VIPS_META_ICC_NAME) && !perfilAdobeRgb().empty()) {
    imagem = imagem.copy();
    imagem.set(VIPS_META_ICC_NAME, nullptr, const_cast<std::uint8_t*>(perfilAdobeRgb().data()), perfilAdobeRgb().size());
  }
  if (imagem.get_typeof(VIPS_META_ICC_NAME))
    imagem = imagem.icc_transform("srgb", VImage::option()->set("embedded", true)->set("depth", 8));
  else
    imagem = imagem.colourspace(VIPS_INTERPRETATION_sRGB);
  if (imagem.has_alpha()) imagem = imagem.flatten(VImage::option()->set("background", std::vector<double>{255, 255, 255}));
  if (imagem.bands() > 3) imagem = imagem.extract_band(0, VImage::option()->set("n", 3));
  return imagem.cast(VIPS_FORMAT_UCHAR);
}

class FonteVips final : public FonteLinhas {
 public:
  // `arquivo`: the file read, to tell truncation apart when libvips fails (empty for memory sources).
  FonteVips(VImage imagem, std::shared_ptr<const Bytes> dados, fs::path arquivo)
      : dados_(std::move(dados)), arquivo_(std::move(arquivo)), imagem_(std::move(imagem)) {
    largura_ = imagem_.width();
    altura_ = imagem_.height();
  }

  void ler(std::uint8_t* destino, int n) override {
    try {
      if (!regiao_) regiao_ = std::make_unique<vips::VRegion>(vips::VRegion::new_from_image(imagem_));
      regiao_->prepare(0, proxima_, largura_, n);
      const std::size_t bytesLinha = static_cast<std::size_t>(largura_) * 3;
      for (int i = 0; i < n; ++i)
        std::memcpy(destino + i * bytesLinha, regiao_->addr(0, proxima_ + i), bytesLinha);
      proxima_ += n;
    } catch (const vips::VError& erro) {
      if (!arquivo_.empty() && terminaIncompleto(arquivo_)) throw erroPadrao(Falha::truncado);
      throw erroDeLeituraVips(erro);
    }
  }

 private:
  std::shared_ptr<const Bytes> dados_;  // an in-memory source must outlive the image
  fs::path arquivo_;
  VImage imagem_;
  std::unique_ptr<vips::VRegion> regiao_;
  int proxima_ = 0;
};

Bytes exifDe(const VImage& imagem) {
  if (!imagem.get_typeof(VIPS_META_EXIF_NAME)) return {};
  std::size_t tamanho = 0;
  const auto* dados = static_cast<const std::uint8_t*>(imagem.get_blob(VIPS_META_EXIF_NAME, &tamanho));
  return Bytes(dados, dados + tamanho);
}

int orientacaoDe(const VImage& imagem) {
  return imagem.get_typeof(VIPS_META_ORIENTATION) ? imagem.get_int(VIPS_META_ORIENTATION) : 1;
}

// Builds the source from a loader; `abrir` is called once for the header and again with the access mode:
// an upright image streams, a rotated one needs random access (a sequential read cannot be rotated).
template <class Abrir>
std::unique_ptr<FonteLinhas> fonteVips(Abrir abrir, std::optional<int> orientacaoDada, const Opcoes& opcoes,
                                       std::shared_ptr<const Bytes> dados, const fs::path& arquivo) {
  iniciarVips();
  try {
    VImage cabecalho = abrir(VIPS_ACCESS_RANDOM);
    verificarTamanho(cabecalho.width(), cabecalho.height(), opcoes);
    const Bytes exif = exifDe(cabecalho);
    const int orientacao = orientacaoDada.value_or(orientacaoDe(cabecalho));
    VImage imagem = orientacao > 1 ? cabecalho : abrir(VIPS_ACCESS_SEQUENTIAL);
    if (orientacaoDada) {
      imagem = imagem.copy();
      imagem.set(VIPS_META_ORIENTATION, orientacao);
    }
    if (orientacao > 1) imagem = imagem.autorot();
    auto fonte = std::make_unique<FonteVips>(paraSrgb(imagem, adobeRgbPorExif(exif)), std::move(dados), arquivo);
    fonte->definirExif(exif);
    return fonte;
  } catch (const vips::VError& erro) {
    if (!arquivo.empty() && terminaIncompleto(arquivo)) throw erroPadrao(Falha::truncado);
    throw erroDeLeituraVips(erro);
  }
}

vips::VOption* opcoesLeitura(VipsAccess acesso) {
  return VImage::option()->set("access", acesso)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
}

}  // namespace

std::unique_ptr<FonteLinhas> abrirVipsArquivo(const fs::path& arquivo, const Opcoes& opcoes) {
  // Through a source, not a file name: libvips reads "[...]" at the end of a name as load options.
  const std::string caminho = arquivo.string();
  return fonteVips(
      [&](VipsAccess acesso) {
        return VImage::new_from_source(vips::VSource::new_from_file(caminho.c_str()), "", opcoesLeitura(acesso));
      },
      std::nullopt, opcoes, nullptr, arquivo);
}

std::unique_ptr<FonteLinhas> abrirVipsMemoria(const Bytes& dados, std::optional<int> orientacao, const Opcoes& opcoes) {
  auto dono = std::make_shared<const Bytes>(dados);
  return fonteVips(
      [&](VipsAccess acesso) { return VImage::new_from_buffer(dono->data(), dono->size(), "", opcoesLeitura(acesso)); },
      orientacao, opcoes, dono, fs::path{});
}

}  // namespace estudix::imagem
