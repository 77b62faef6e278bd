/*
 * Builds small test images in memory as packed 8-bit RGB, writes them to disk as JPEG, PNG, CMYK
 * JPEG or a synthetic DNG with a chosen stored orientation, and reads files back for pixel and
 * metadata checks. The usual path is quadrantes or lisa, then comoGravada to lay the pixels out as
 * a camera stores them, then a gravar function; a test later decodes the result with ler and
 * compares regions with media and perto. libvips is started once by iniciar, and paraVips goes
 * through it. Exiv2 handles reading, writing and stripping metadata in place, and Pasta gives each
 * test a temporary folder that is deleted afterwards.
 */
#include "fixtures.hpp"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <vips/vips8>

#include <exiv2/exiv2.hpp>

namespace fixtures {

using vips::VImage;

namespace {

void iniciar() {
  // The static local's initializer runs once, even across threads. Its result is discarded, so a
  // failed start is not reported here.
  static const bool pronto = [] { return VIPS_INIT("testes") == 0; }();
  (void)pronto;
}

VImage paraVips(const Imagem& imagem) {
  iniciar();
  // new_from_memory only wraps the caller's buffer, so copy_memory makes the returned image own
  // its pixels and outlive `imagem`. The const_cast exists only because the API takes a non-const
  // pointer.
  return VImage::new_from_memory(const_cast<std::uint8_t*>(imagem.pixels.data()), imagem.pixels.size(),
                                 imagem.largura, imagem.altura, 3, VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
      .copy_memory();
}

Imagem deVips(VImage v) {
  Imagem imagem;
  // Converting to sRGB, flattening any alpha and casting to uchar makes each pixel 3 bytes, the
  // layout em and media expect.
  v = v.colourspace(VIPS_INTERPRETATION_sRGB);
  if (v.has_alpha()) v = v.flatten();
  v = v.cast(VIPS_FORMAT_UCHAR);
  imagem.largura = v.width();
  imagem.altura = v.height();
  std::size_t tamanho = 0;
  void* dados = v.write_to_memory(&tamanho);
  imagem.pixels.assign(static_cast<std::uint8_t*>(dados), static_cast<std::uint8_t*>(dados) + tamanho);
  // write_to_memory allocates with GLib, so the buffer is released with g_free once copied.
  g_free(dados);
  return imagem;
}


// ---- A minimal little-endian TIFF writer for the DNG ----

enum Tipo : std::uint16_t { BYTE = 1, ASCII = 2, SHORT = 3, LONG = 4, RATIONAL = 5, SRATIONAL = 10 };

// One IFD field. contagem counts values of `tipo`, not bytes; for ASCII it includes the
// terminating zero.
struct Entrada {
  std::uint16_t tag;
  Tipo tipo;
  std::vector<std::uint8_t> valor;  // already in little-endian
  std::uint32_t contagem;
};

void poe16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void poe32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

Entrada curtos(std::uint16_t tag, std::vector<std::uint16_t> vs) {
  Entrada e{tag, SHORT, {}, static_cast<std::uint32_t>(vs.size())};
  for (auto v : vs) poe16(e.valor, v);
  return e;
}
Entrada longos(std::uint16_t tag, std::vector<std::uint32_t> vs) {
  Entrada e{tag, LONG, {}, static_cast<std::uint32_t>(vs.size())};
  for (auto v : vs) poe32(e.valor, v);
  return e;
}
Entrada bytes(std::uint16_t tag, std::vector<std::uint8_t> vs) {
  return Entrada{tag, BYTE, vs, static_cast<std::uint32_t>(vs.size())};
}
Entrada ascii(std::uint16_t tag, const std::string& s) {
  Entrada e{tag, ASCII, std::vector<std::uint8_t>(s.begin(), s.end()), 0};
  e.valor.push_back(0);
  e.contagem = static_cast<std::uint32_t>(e.valor.size());
  return e;
}
Entrada racionais(std::uint16_t tag, Tipo tipo, const std::vector<double>& vs) {
  Entrada e{tag, tipo, {}, static_cast<std::uint32_t>(vs.size())};
  for (double v : vs) {
    // Each value is stored as a numerator over 10000000. For example 3.2404542 becomes
    // 32404542/10000000, and -1.5371385 goes through int32 so its two's-complement bits land in
    // the uint32 field.
    poe32(e.valor, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 10000000))));
    poe32(e.valor, 10000000);
  }
  return e;
}

// Writes an IFD at the end of `arquivo` (values that do not fit go after it); returns its offset.
// `proximo` is the offset of the next IFD (0: none).
std::uint32_t escreverIfd(std::vector<std::uint8_t>& arquivo, std::vector<Entrada> entradas) {
  // Entries are sorted by tag because TIFF readers expect ascending tag order.
  std::sort(entradas.begin(), entradas.end(), [](const Entrada& a, const Entrada& b) { return a.tag < b.tag; });
  // An odd size gets one pad byte so the IFD starts on a word boundary.
  if (arquivo.size() % 2) arquivo.push_back(0);
  const auto inicio = static_cast<std::uint32_t>(arquivo.size());
  // Out-of-line values start right after the IFD: 2 bytes of count, 12 per entry and 4 for the
  // next offset. With 17 entries at offset 1000 that is 1000 + 2 + 204 + 4 = 1210.
  std::uint32_t extra = inicio + 2 + 12 * static_cast<std::uint32_t>(entradas.size()) + 4;
  std::vector<std::uint8_t> dadosExtra;
  poe16(arquivo, static_cast<std::uint16_t>(entradas.size()));
  for (const auto& e : entradas) {
    poe16(arquivo, e.tag);
    poe16(arquivo, e.tipo);
    poe32(arquivo, e.contagem);
    // Values of up to 4 bytes sit inline, left-justified and zero-padded. Larger ones get an
    // offset into dadosExtra, which is padded to even length after each value.
    if (e.valor.size() <= 4) {
      auto v = e.valor;
      v.resize(4, 0);
      arquivo.insert(arquivo.end(), v.begin(), v.end());
    } else {
      poe32(arquivo, extra + static_cast<std::uint32_t>(dadosExtra.size()));
      dadosExtra.insert(dadosExtra.end(), e.valor.begin(), e.valor.end());
      if (dadosExtra.size() % 2) dadosExtra.push_back(0);
    }
  }
  // A next-IFD offset of 0 ends the chain.
  poe32(arquivo, 0);
  arquivo.insert(arquivo.end(), dadosExtra.begin(), dadosExtra.end());
  return inicio;
}

double linear(std::uint8_t v) {
  const double c = v / 255.0;
  // Standard sRGB decoding to linear light. For example 128 gives c ≈ 0.502 and about 0.216.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

Rgb Imagem::em(int x, int y) const {
  // No bounds check: x and y must lie inside the image.
  const auto* p = pixels.data() + (static_cast<std::size_t>(y) * largura + x) * 3;
  return {p[0], p[1], p[2]};
}

Rgb Imagem::media(int x, int y, int l, int a) const {
  long s[3] = {0, 0, 0};
  for (int j = y; j < y + a; ++j)
    for (int i = x; i < x + l; ++i) {
      const Rgb c = em(i, j);
      s[0] += c.r;
      s[1] += c.g;
      s[2] += c.b;
    }
  // l and a must be positive. The sums are divided with integer truncation, so a 20x20 block
  // averages 400 pixels.
  const long n = static_cast<long>(l) * a;
  return {static_cast<int>(s[0] / n), static_cast<int>(s[1] / n), static_cast<int>(s[2] / n)};
}

Imagem lisa(int largura, int altura, Rgb cor) {
  Imagem imagem{largura, altura, {}};
  imagem.pixels.resize(static_cast<std::size_t>(largura) * altura * 3);
  for (std::size_t i = 0; i < imagem.pixels.size(); i += 3) {
    imagem.pixels[i] = cor.r;
    imagem.pixels[i + 1] = cor.g;
    imagem.pixels[i + 2] = cor.b;
  }
  return imagem;
}

Imagem quadrantes(int largura, int altura) {
  Imagem imagem = lisa(largura, altura, {0, 0, 0});
  for (int y = 0; y < altura; ++y)
    for (int x = 0; x < largura; ++x) {
      // The split is at largura / 2 and altura / 2, giving red top left, green top right, blue
      // bottom left and white bottom right. For a width of 5, x >= 2 is the right side, so that
      // side gets 3 columns.
      const bool direita = x >= largura / 2, baixo = y >= altura / 2;
      const Rgb c = !baixo ? (direita ? Rgb{0, 255, 0} : Rgb{255, 0, 0}) : (direita ? Rgb{255, 255, 255} : Rgb{0, 0, 255});
      auto* p = imagem.pixels.data() + (static_cast<std::size_t>(y) * largura + x) * 3;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  return imagem;
}

Imagem comoGravada(const Imagem& upright, int orientacao) {
  VImage v = paraVips(upright);
  // Returns the layout that, once the EXIF orientation is applied, shows `upright`. For 6 the
  // stored image is turned 270°, so a viewer's 90° clockwise turn restores it. Cases 5 to 8 swap
  // the sides, so 600x400 becomes 400x600. Orientation 1 and unknown values leave the image
  // unchanged.
  switch (orientacao) {
    case 2: v = v.fliphor(); break;
    case 3: v = v.rot(VIPS_ANGLE_D180); break;
    case 4: v = v.flipver(); break;
    case 5: v = v.rot(VIPS_ANGLE_D90).fliphor(); break;  // transpose
    case 6: v = v.rot(VIPS_ANGLE_D270); break;           // shown turned 90° clockwise
    case 7: v = v.rot(VIPS_ANGLE_D90).flipver(); break;  // transverse
    case 8: v = v.rot(VIPS_ANGLE_D90); break;
    default: break;
  }
  return deVips(v);
}

Pasta::Pasta() {
  std::random_device r;
  // Combining the process id with a random number keeps parallel test processes out of each
  // other's folders.
  caminho_ = fs::temp_directory_path() / ("estudix-imagem-" + std::to_string(::getpid()) + "-" + std::to_string(r()));
  fs::create_directories(caminho_);
}
Pasta::~Pasta() {
  std::error_code e;
  // The error_code overload keeps the destructor from throwing if removal fails.
  fs::remove_all(caminho_, e);
}

std::vector<std::uint8_t> jpegEmMemoria(const Imagem& imagem, int qualidade) {
  void* dados = nullptr;
  std::size_t tamanho = 0;
  vips_jpegsave_buffer(paraVips(imagem).get_image(), &dados, &tamanho, "Q", qualidade, nullptr);
  std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(dados), static_cast<std::uint8_t*>(dados) + tamanho);
  g_free(dados);
  return bytes;
}

void gravarJpeg(const fs::path& destino, const Imagem& imagem, int orientacao, int qualidade) {
  // copy() gives a private image whose metadata can be set without touching the one paraVips
  // returned. The Artist tag adds a further EXIF field to the file.
  VImage v = paraVips(imagem).copy();
  v.set(VIPS_META_ORIENTATION, orientacao);  // libvips writes both into the EXIF block
  v.set("exif-ifd0-Artist", "Estudix Teste");
  v.jpegsave(destino.c_str(), VImage::option()->set("Q", qualidade));
}

// libvips picks the format from the file extension.
void gravarPorExtensao(const fs::path& destino, const Imagem& imagem) { paraVips(imagem).write_to_file(destino.c_str()); }

void gravarPng16Bits(const fs::path& destino, const Imagem& imagem) {
  // Multiplying by 257 maps 0..255 onto 0..65535 (255 x 257 = 65535). The RGB16 interpretation
  // makes the PNG saver write 16 bits per channel.
  paraVips(imagem)
      .linear(257.0, 0.0)
      .cast(VIPS_FORMAT_USHORT)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
      .pngsave(destino.c_str());
}

void gravarJpegCmyk(const fs::path& destino, const Imagem& imagem) {
  paraVips(imagem).colourspace(VIPS_INTERPRETATION_CMYK).jpegsave(destino.c_str());
}

void gravarPngComAlfa(const fs::path& destino, int largura, int altura, Rgb cor) {
  iniciar();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(largura) * altura * 4, 0);
  // Only the central half in each direction is opaque; the rest stays fully transparent. For
  // 100x80 the opaque region is x 25..74 and y 20..59.
  for (int y = altura / 4; y < altura * 3 / 4; ++y)
    for (int x = largura / 4; x < largura * 3 / 4; ++x) {
      auto* p = rgba.data() + (static_cast<std::size_t>(y) * largura + x) * 4;
      p[0] = cor.r;
      p[1] = cor.g;
      p[2] = cor.b;
      p[3] = 255;
    }
  VImage::new_from_memory(rgba.data(), rgba.size(), largura, altura, 4, VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
      .pngsave(destino.c_str());
}

void gravarTexto(const fs::path& destino, const std::string& conteudo) { std::ofstream(destino) << conteudo; }

void truncar(const fs::path& arquivo, double fracao) {
  // The new size truncates toward zero, so a fraction of 0.5 on a 1001-byte file keeps 500 bytes.
  fs::resize_file(arquivo, static_cast<std::uintmax_t>(fs::file_size(arquivo) * fracao));
}

void gravarDng(const fs::path& destino, const Imagem& upright, int orientacao, Dng tipo) {
  const Imagem sensor = comoGravada(upright, orientacao);
  // The sem_nada and sem_dados variants embed a plain grey 64x43 preview instead of a picture of
  // the sensor data.
  const bool minuscula = tipo == Dng::sem_nada || tipo == Dng::sem_dados;
  const Imagem previa = minuscula ? comoGravada(lisa(64, 43, {128, 128, 128}), 1) : sensor;
  const auto jpeg = jpegEmMemoria(previa, 90);

  // Sensor samples: black 512 + linear light x (white 16383 - 512), through an RGGB mosaic.
  std::vector<std::uint8_t> cfa;
  cfa.reserve(static_cast<std::size_t>(sensor.largura) * sensor.altura * 2);
  for (int y = 0; y < sensor.altura; ++y)
    for (int x = 0; x < sensor.largura; ++x) {
      const Rgb c = sensor.em(x, y);
      // RGGB: even rows alternate red and green, odd rows green and blue. So (0,0) samples red,
      // (1,0) and (0,1) green, and (1,1) blue.
      const int canal = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
      const std::uint8_t v = canal == 0 ? c.r : canal == 1 ? c.g : c.b;
      // Two bytes per sample. For example 255 gives 16383, 0 gives 512, and 128 gives about 512 +
      // 0.216 x 15871 ≈ 3940.
      poe16(cfa, static_cast<std::uint16_t>(512 + std::lround(linear(v) * (16383 - 512))));
    }

  // "II" marks little-endian, 42 is the TIFF magic number, and the four zero bytes reserve the
  // IFD0 offset patched at the end.
  std::vector<std::uint8_t> arquivo = {'I', 'I', 42, 0, 0, 0, 0, 0};
  const auto posJpeg = static_cast<std::uint32_t>(arquivo.size());
  arquivo.insert(arquivo.end(), jpeg.begin(), jpeg.end());
  // Padding keeps the sensor data at an even offset.
  if (arquivo.size() % 2) arquivo.push_back(0);
  // A stripped file keeps its tags, which now point past its end.
  const auto posCfa = static_cast<std::uint32_t>(arquivo.size()) + (tipo == Dng::sem_dados ? 4096u : 0u);
  if (tipo != Dng::sem_dados) arquivo.insert(arquivo.end(), cfa.begin(), cfa.end());

  // An unknown compression code makes the sensor data undecodable while the file stays a valid DNG.
  const std::uint16_t compressao = tipo == Dng::revelavel || tipo == Dng::sem_dados ? 1 : 34999;
  // The sub-IFD is written first so its offset is known when IFD0 is built; IFD0 stores it in
  // entry 330.
  const auto subIfd = escreverIfd(
      arquivo, {longos(254, {0}), longos(256, {static_cast<std::uint32_t>(sensor.largura)}),
                longos(257, {static_cast<std::uint32_t>(sensor.altura)}), curtos(258, {16}), curtos(259, {compressao}),
                curtos(262, {32803}), longos(273, {posCfa}), curtos(277, {1}),
                longos(278, {static_cast<std::uint32_t>(sensor.altura)}),
                longos(279, {static_cast<std::uint32_t>(cfa.size())}), curtos(284, {1}), curtos(33421, {2, 2}),
                bytes(33422, {0, 1, 1, 2}), bytes(50710, {0, 1, 2}), curtos(50711, {1}), curtos(50714, {512}),
                curtos(50717, {16383})});
  // IFD0 describes the embedded JPEG at posJpeg and carries `orientacao`. It is written last,
  // after all data.
  const auto ifd0 = escreverIfd(
      arquivo,
      {longos(254, {1}), longos(256, {static_cast<std::uint32_t>(previa.largura)}),
       longos(257, {static_cast<std::uint32_t>(previa.altura)}), curtos(258, {8, 8, 8}), curtos(259, {7}),
       curtos(262, {6}), ascii(271, "Estudix"), ascii(272, "Sintetica"), longos(273, {posJpeg}),
       curtos(274, {static_cast<std::uint16_t>(orientacao)}), curtos(277, {3}),
       longos(278, {static_cast<std::uint32_t>(previa.altura)}), longos(279, {static_cast<std::uint32_t>(jpeg.size())}),
       longos(330, {subIfd}), bytes(50706, {1, 4, 0, 0}), bytes(50707, {1, 1, 0, 0}),
       ascii(50708, "Estudix Sintetica"),
       racionais(50721, SRATIONAL,
                 {3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108, 0.0415560, 0.0556434, -0.2040259,
                  1.0572252}),
       racionais(50728, RATIONAL, {1, 1, 1}), curtos(50778, {21})});
  // Patches header bytes 4..7, little-endian, with IFD0's offset now that it is known.
  for (int i = 0; i < 4; ++i) arquivo[4 + i] = (ifd0 >> (8 * i)) & 0xFF;
  std::ofstream(destino, std::ios::binary).write(reinterpret_cast<const char*>(arquivo.data()), arquivo.size());
}

Imagem ler(const fs::path& arquivo) {
  iniciar();
  // Any format libvips can load comes back as 8-bit sRGB with 3 bytes per pixel.
  return deVips(VImage::new_from_file(arquivo.c_str()));
}

int orientacaoGravada(const fs::path& arquivo) {
  iniciar();
  VImage v = VImage::new_from_file(arquivo.c_str());
  // Returns 0 when the file has no orientation field.
  return v.get_typeof(VIPS_META_ORIENTATION) ? v.get_int(VIPS_META_ORIENTATION) : 0;
}

std::vector<std::uint8_t> bytesDe(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string exifGravado(const fs::path& arquivo) {
  iniciar();
  VImage v = VImage::new_from_file(arquivo.c_str());
  // Returns the raw EXIF blob, or an empty string when the file has none.
  if (!v.get_typeof(VIPS_META_EXIF_NAME)) return {};
  std::size_t tamanho = 0;
  const auto* dados = static_cast<const char*>(v.get_blob(VIPS_META_EXIF_NAME, &tamanho));
  return std::string(dados, tamanho);
}

void gravarMetadados(const fs::path& arquivo, const std::map<std::string, std::string>& valores) {
  auto imagem = Exiv2::ImageFactory::open(arquivo.string());
  imagem->readMetadata();
  for (const auto& [chave, valor] : valores) {
    // The key prefix chooses the group: "Exif." and "Xmp." keys go to their own groups and
    // anything else is treated as IPTC. The file is rewritten in place.
    if (chave.rfind("Exif.", 0) == 0) imagem->exifData()[chave] = valor;
    else if (chave.rfind("Xmp.", 0) == 0) imagem->xmpData()[chave] = valor;
    else imagem->iptcData()[chave] = valor;
  }
  imagem->writeMetadata();
}

std::map<std::string, std::string> metadadosLidos(const fs::path& arquivo) {
  auto imagem = Exiv2::ImageFactory::open(arquivo.string());
  imagem->readMetadata();
  std::map<std::string, std::string> lidos;
  // Keys carry their group prefix, so the three groups do not collide in one map.
  for (const auto& item : imagem->exifData()) lidos[item.key()] = item.toString();
  for (const auto& item : imagem->xmpData()) lidos[item.key()] = item.toString();
  for (const auto& item : imagem->iptcData()) lidos[item.key()] = item.toString();
  return lidos;
}

void removerPerfilIcc(const fs::path& arquivo) {
  auto imagem = Exiv2::ImageFactory::open(arquivo.string());
  imagem->readMetadata();
  imagem->clearIccProfile();
  imagem->writeMetadata();
}

bool perto(Rgb a, Rgb b, int tolerancia) {
  // Each channel must be within the tolerance on its own. For example (230,20,30) is near
  // (255,0,0) at 40 but not at 20.
  return std::abs(a.r - b.r) <= tolerancia && std::abs(a.g - b.g) <= tolerancia && std::abs(a.b - b.b) <= tolerancia;
}

std::string texto(Rgb c) {
  // Gives a readable colour such as "(255,0,0)" for failure messages.
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace fixtures
