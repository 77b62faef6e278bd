/*
 * Reads and rewrites the Orientation tag of EXIF payloads with a small bounds-checked TIFF walker,
 * and builds a reduced payload from a RAW file through Exiv2. orientacaoExif and exifParaSaida
 * both find the TIFF header after an optional "Exif\0\0" prefix and locate IFD0's Orientation
 * entry with posicaoOrientacao; the first reads its value, the second overwrites it with 1.
 * exifDeRaw copies selected tags, encodes them and passes the result through exifParaSaida, so
 * each non-empty payload it returns is prefixed, fits one APP1 marker and reads as upright.
 */
#include "exif.hpp"

#include <cstring>
#include <exiv2/exiv2.hpp>
#include <mutex>
#include <optional>
#include <string>

namespace estudix::imagem {

namespace {

constexpr char kPrefixo[] = "Exif\0\0";
constexpr std::size_t kTamPrefixo = 6;
// The marker's 16-bit length field counts its own two bytes: 65535 - 2.
constexpr std::size_t kMaximoApp1 = 65533;  // a JPEG marker segment holds at most this payload
constexpr std::uint16_t kTagOrientacao = 0x0112;

bool temPrefixo(const Bytes& b) { return b.size() >= kTamPrefixo && std::memcmp(b.data(), kPrefixo, kTamPrefixo) == 0; }

// Bounds-checked reads of a TIFF structure in either byte order.
struct LeitorTiff {
  std::uint8_t* base;
  std::size_t tamanho;
  bool intel;

  std::optional<std::uint32_t> ler(std::size_t pos, int bytes) const {
    // A read reaching past the end yields nullopt instead of touching memory outside the buffer.
    if (pos + bytes > tamanho) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      // In Intel order byte i is the i-th least significant; Motorola order reverses that. The
      // bytes 0x12 0x01 read as 0x0112 in Intel order and as 0x1201 in Motorola order.
      const std::uint32_t b = base[pos + (intel ? i : bytes - 1 - i)];
      v |= b << (8 * i);
    }
    return v;
  }
  void escrever16(std::size_t pos, std::uint16_t v) {
    base[pos + (intel ? 0 : 1)] = v & 0xFF;
    base[pos + (intel ? 1 : 0)] = v >> 8;
  }
};

// Position of the Orientation entry's value in IFD0, when there is one.
std::optional<std::size_t> posicaoOrientacao(LeitorTiff& tiff) {
  // The TIFF header is 8 bytes: byte order, magic number, then the 4-byte offset of IFD0.
  if (tiff.tamanho < 8) return std::nullopt;
  const auto ifd0 = tiff.ler(4, 4);
  if (!ifd0) return std::nullopt;
  const auto entradas = tiff.ler(*ifd0, 2);
  if (!entradas) return std::nullopt;
  for (std::uint32_t i = 0; i < *entradas; ++i) {
    // Entries are 12 bytes each, after a 2-byte count; a SHORT value sits inline at offset 8 of
    // its entry. With IFD0 at 8, entry 3 starts at 8 + 2 + 36 = 46 and its value at 54.
    const std::size_t entrada = *ifd0 + 2 + 12 * static_cast<std::size_t>(i);
    const auto tag = tiff.ler(entrada, 2);
    // A truncated entry table ends the search with no result.
    if (!tag) return std::nullopt;
    if (*tag == kTagOrientacao) return entrada + 8;
  }
  return std::nullopt;
}

std::optional<LeitorTiff> leitor(std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho < 8) return std::nullopt;
  // "II" marks little-endian and "MM" big-endian, each followed by the magic number 42 in that
  // order.
  if (std::memcmp(dados, "II*\0", 4) == 0) return LeitorTiff{dados, tamanho, true};
  if (std::memcmp(dados, "MM\0*", 4) == 0) return LeitorTiff{dados, tamanho, false};
  return std::nullopt;
}

}  // namespace

int orientacaoExif(const Bytes& exif) {
  // Copied because LeitorTiff takes a mutable pointer while the input is const.
  Bytes copia(exif);
  const std::size_t inicio = temPrefixo(copia) ? kTamPrefixo : 0;
  auto tiff = leitor(copia.data() + inicio, copia.size() - inicio);
  if (!tiff) return 1;
  const auto pos = posicaoOrientacao(*tiff);
  if (!pos) return 1;
  const auto valor = tiff->ler(*pos, 2);
  // Values outside 1..8 count as absent.
  return valor && *valor >= 1 && *valor <= 8 ? static_cast<int>(*valor) : 1;
}

Bytes exifParaSaida(const Bytes& exif) {
  Bytes saida;
  // The prefix is added only when missing, so either input form works.
  if (!temPrefixo(exif)) saida.assign(kPrefixo, kPrefixo + kTamPrefixo);
  saida.insert(saida.end(), exif.begin(), exif.end());
  // Checked after prefixing, so the prefix counts against the marker limit.
  if (saida.size() > kMaximoApp1) return {};
  auto tiff = leitor(saida.data() + kTamPrefixo, saida.size() - kTamPrefixo);
  if (!tiff) return {};
  // Only an existing entry is rewritten; a payload with no Orientation is kept as is, and
  // orientacaoExif reads that as 1 too.
  if (const auto pos = posicaoOrientacao(*tiff)) tiff->escrever16(*pos, 1);
  return saida;
}

void iniciarExiv2() {
  static std::once_flag iniciado;
  // call_once runs the setup exactly once even when threads arrive together.
  std::call_once(iniciado, [] {
    Exiv2::XmpParser::initialize();
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  });
}

Bytes exifDeRaw(const std::filesystem::path& arquivo) {
  iniciarExiv2();
  try {
    auto imagem = Exiv2::ImageFactory::open(arquivo.string());
    imagem->readMetadata();
    const Exiv2::ExifData& origem = imagem->exifData();
    // Only the groups that describe the shot: the RAW's own IFD layout (strips, sub-images, maker notes)
    // means nothing in a JPEG and would not fit in one marker.
    Exiv2::ExifData copia;
    for (const auto& item : origem) {
      const std::string grupo = item.groupName();
      const std::string nome = item.tagName();
      const bool util = grupo == "Photo" || grupo == "GPSInfo" ||
                        (grupo == "Image" && (nome == "Make" || nome == "Model" || nome == "DateTime" ||
                                              nome == "Artist" || nome == "Copyright" || nome == "Software" ||
                                              nome == "ImageDescription"));
      if (util && nome != "MakerNote") copia.add(item);
    }
    // The outputs are written upright, so the copied block must not ask viewers to rotate again.
    copia["Exif.Image.Orientation"] = static_cast<std::uint16_t>(1);
    Exiv2::Blob blob;
    // Encoded little-endian; exifParaSaida then adds the prefix and turns a block too big for one
    // marker into an empty one.
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, copia);
    return exifParaSaida(Bytes(blob.begin(), blob.end()));
  } catch (const Exiv2::Error&) {
    return {};  // metadata is a courtesy of the output; the photo itself is still written
  }
}

}  // namespace estudix::imagem
