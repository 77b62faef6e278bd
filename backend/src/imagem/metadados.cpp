/*
 * Turns a source photo's metadata into the marker payloads of its outputs, and tells whether its
 * EXIF marks Adobe RGB pixels. The file's own EXIF, XMP and IPTC are read through Exiv2, with the
 * decoder's EXIF block as the fallback when the file yields no EXIF. Rights and author are picked
 * once, preferring XMP, then EXIF, then IPTC. They are written into a freshly built, filtered EXIF
 * block and into new XMP and IPTC blocks. Each payload is returned with its header, ready for one
 * JPEG marker, or empty when it does not fit. Both entry points call iniciarExiv2 before any
 * parsing.
 */
#include "metadados.hpp"

#include <algorithm>
#include <cstring>
#include <exiv2/exiv2.hpp>
#include <set>
#include <string>

namespace estudix::imagem {

namespace {

// Six bytes, "Exif" and two NULs; the literal holds a seventh terminating NUL, which is why the
// length is a separate constant rather than sizeof.
constexpr char kPrefixoExif[] = "Exif\0\0";
constexpr std::size_t kTamPrefixoExif = 6;
// The headers include their terminating NUL.
constexpr char kCabecalhoXmp[] = "http://ns.adobe.com/xap/1.0/";
constexpr char kCabecalhoPhotoshop[] = "Photoshop 3.0";
// A JPEG segment length is 16 bits and counts its own two bytes, so a payload holds at most 65535
// - 2 bytes.
constexpr std::size_t kMaximoMarcador = 65533;

struct Fontes {
  Exiv2::ExifData exif;
  Exiv2::XmpData xmp;
  Exiv2::IptcData iptc;
};

// Accepts the block with or without the "Exif\0\0" prefix. It needs more than the 8-byte TIFF
// header after it, and a parse failure leaves `destino` empty rather than half filled.
void decodificarExif(const Bytes& exif, Exiv2::ExifData& destino) {
  const std::size_t inicio =
      exif.size() >= kTamPrefixoExif && std::memcmp(exif.data(), kPrefixoExif, kTamPrefixoExif) == 0 ? kTamPrefixoExif : 0;
  if (exif.size() <= inicio + 8) return;
  try {
    Exiv2::ExifParser::decode(destino, exif.data() + inicio, static_cast<uint32_t>(exif.size() - inicio));
  } catch (const std::exception&) {
    destino.clear();
  }
}

Fontes lerFontes(const std::filesystem::path& arquivo, const Bytes& exifDoDecodificador) {
  iniciarExiv2();
  Fontes fontes;
  try {
    auto imagem = Exiv2::ImageFactory::open(arquivo.string());
    imagem->readMetadata();
    fontes.exif = imagem->exifData();
    fontes.xmp = imagem->xmpData();
    fontes.iptc = imagem->iptcData();
  } catch (const std::exception&) {
    // A format the metadata library does not know: the decoder's EXIF is all there is.
  }
  // Only EXIF has a fallback: XMP and IPTC come from the file alone, so a format Exiv2 cannot open
  // carries only the decoder's EXIF.
  if (fontes.exif.empty()) decodificarExif(exifDoDecodificador, fontes.exif);
  return fontes;
}

std::string aparado(std::string texto) {
  // The set is built with an explicit length so its NUL counts. Trailing NULs, which fixed-size
  // EXIF strings often carry, go as well as whitespace, but only whitespace is stripped in front.
  // Example: " Ana\0\0" becomes "Ana".
  const auto fim = texto.find_last_not_of(std::string(" \t\r\n\0", 5));
  texto.erase(fim == std::string::npos ? 0 : fim + 1);
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  return inicio == std::string::npos ? std::string() : texto.substr(inicio);
}

std::string textoExif(const Exiv2::ExifData& exif, const char* chave) {
  const auto it = exif.findKey(Exiv2::ExifKey(chave));
  return it == exif.end() ? std::string() : aparado(it->toString());
}

std::string textoXmp(const Exiv2::XmpData& xmp, const char* chave) {
  const auto it = xmp.findKey(Exiv2::XmpKey(chave));
  if (it == xmp.end()) return {};
  // A language-alternative value (dc:rights) gives its x-default text, else its first entry in the
  // value's own order.
  if (const auto* alternativas = dynamic_cast<const Exiv2::LangAltValue*>(&it->value())) {
    const auto padrao = alternativas->value_.find("x-default");
    if (padrao != alternativas->value_.end()) return aparado(padrao->second);
    return alternativas->value_.empty() ? std::string() : aparado(alternativas->value_.begin()->second);
  }
  // Any other value gives only its first item, so a dc:creator sequence of several names yields
  // the first name.
  return it->count() > 0 ? aparado(it->toString(0)) : std::string();
}

std::string textoIptc(const Exiv2::IptcData& iptc, const char* chave) {
  const auto it = iptc.findKey(Exiv2::IptcKey(chave));
  return it == iptc.end() ? std::string() : aparado(it->toString());
}

// The first statement found wins: XMP first (what editing software keeps current), then EXIF, then IPTC.
std::string primeiro(std::initializer_list<std::string> textos) {
  for (const auto& t : textos)
    if (!t.empty()) return t;
  return {};
}

// Tags that describe the shot without saying where or whose the camera is.
bool descreveAFoto(const Exiv2::Exifdatum& item) {
  // Names with Serial or Owner are refused in every group. In Image only five tags pass, and in
  // Photo everything but the listed set passes. Every other group (GPSInfo, Iop, thumbnail, maker
  // data) is refused, which is how the interoperability block is dropped.
  const std::string grupo = item.groupName();
  const std::string nome = item.tagName();
  if (nome.find("Serial") != std::string::npos || nome.find("Owner") != std::string::npos) return false;
  if (grupo == "Image")
    return nome == "Make" || nome == "Model" || nome == "DateTime" || nome == "Software" || nome == "ImageDescription";
  if (grupo == "Photo") {
    static const std::set<std::string> fora = {
        "MakerNote",       "ImageUniqueID",   "UserComment",     "ColorSpace",       "PixelXDimension",
        "PixelYDimension", "InteroperabilityTag", "ComponentsConfiguration", "SubjectArea",
        "SubjectLocation", "RelatedSoundFile"};
    return !fora.contains(nome);
  }
  return false;
}

Bytes comCabecalho(const char* cabecalho, const std::uint8_t* dados, std::size_t tamanho) {
  const std::size_t tamCabecalho = std::strlen(cabecalho) + 1;
  // A payload that would not fit in one marker comes back empty, so that block is simply not
  // written.
  if (tamCabecalho + tamanho > kMaximoMarcador) return {};
  Bytes saida(cabecalho, cabecalho + tamCabecalho);
  saida.insert(saida.end(), dados, dados + tamanho);
  return saida;
}

}  // namespace

MetadadosSaida metadadosParaSaida(const std::filesystem::path& arquivo, const Bytes& exif, Destino destino,
                                  bool manterLocal) {
  MetadadosSaida saida;
  try {
    const Fontes fontes = lerFontes(arquivo, exif);
    const std::string direitos = primeiro({textoXmp(fontes.xmp, "Xmp.dc.rights"),
                                           textoExif(fontes.exif, "Exif.Image.Copyright"),
                                           textoIptc(fontes.iptc, "Iptc.Application2.Copyright")});
    const std::string autor = primeiro({textoXmp(fontes.xmp, "Xmp.dc.creator"),
                                        textoExif(fontes.exif, "Exif.Image.Artist"),
                                        textoIptc(fontes.iptc, "Iptc.Application2.Byline")});

    Exiv2::ExifData novo;
    // A `prova` keeps only the three original-time tags. A `copia` keeps the descriptive tags,
    // GPSInfo when `manterLocal`, and those same time tags.
    for (const auto& item : fontes.exif) {
      if (destino == Destino::copia && descreveAFoto(item)) novo.add(item);
      else if (destino == Destino::copia && manterLocal && item.groupName() == "GPSInfo") novo.add(item);
      else if (item.key() == "Exif.Photo.DateTimeOriginal" || item.key() == "Exif.Photo.OffsetTimeOriginal" ||
               item.key() == "Exif.Photo.SubSecTimeOriginal")
        novo.add(item);
    }
    // Set in every output, overwriting whatever orientation the source tags carried.
    novo["Exif.Image.Orientation"] = static_cast<std::uint16_t>(1);
    // The pixels are sRGB now, whatever the source was: say so, and drop the interoperability block that may
    // still read "R03" (Adobe RGB) and make a viewer convert a second time.
    novo["Exif.Photo.ColorSpace"] = static_cast<std::uint16_t>(1);
    if (!direitos.empty()) novo["Exif.Image.Copyright"] = direitos;
    if (!autor.empty()) novo["Exif.Image.Artist"] = autor;
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, novo);
    // An EXIF block too big for one marker is dropped whole; `saida.exif` stays empty.
    if (kTamPrefixoExif + blob.size() <= kMaximoMarcador) {
      saida.exif.assign(kPrefixoExif, kPrefixoExif + kTamPrefixoExif);
      saida.exif.insert(saida.exif.end(), blob.begin(), blob.end());
    }

    // XMP and IPTC are built only when there is a rights statement or an author to carry.
    if (!direitos.empty() || !autor.empty()) {
      Exiv2::XmpData xmp;
      // The "lang=x-default " prefix is Exiv2's text form for a language-alternative value.
      if (!direitos.empty()) xmp["Xmp.dc.rights"] = "lang=x-default " + direitos;
      if (!autor.empty()) {
        Exiv2::XmpArrayValue criadores(Exiv2::xmpSeq);
        // The whole author string becomes a single item of the sequence.
        criadores.read(autor);
        xmp.add(Exiv2::XmpKey("Xmp.dc.creator"), &criadores);
      }
      std::string pacote;
      // encode returns 0 on success; on any other result no XMP payload is produced.
      if (Exiv2::XmpParser::encode(pacote, xmp, Exiv2::XmpParser::useCompactFormat) == 0)
        saida.xmp = comCabecalho(kCabecalhoXmp, reinterpret_cast<const std::uint8_t*>(pacote.data()), pacote.size());

      Exiv2::IptcData iptc;
      iptc["Iptc.Envelope.CharacterSet"] = "\x1b%G";  // UTF-8
      if (!direitos.empty()) iptc["Iptc.Application2.Copyright"] = direitos;
      if (!autor.empty()) iptc["Iptc.Application2.Byline"] = autor;
      // With no existing block given, Exiv2 builds a fresh Photoshop resource block holding only
      // this IPTC.
      const Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(nullptr, 0, iptc);
      if (irb.size_ > 0) saida.iptc = comCabecalho(kCabecalhoPhotoshop, irb.pData_, static_cast<std::size_t>(irb.size_));
    }
  } catch (const std::exception&) {
    // Outputs still go out, with no metadata rather than the source's unfiltered block.
  }
  return saida;
}

bool adobeRgbPorExif(const Bytes& exif) {
  // Cheap first: almost every photo is told apart without parsing.
  static const std::string kIndice = "R03";
  // A raw byte search for "R03": when it is absent anywhere in the block the answer is false
  // without parsing.
  if (std::search(exif.begin(), exif.end(), kIndice.begin(), kIndice.end()) == exif.end()) return false;
  iniciarExiv2();
  Exiv2::ExifData dados;
  decodificarExif(exif, dados);
  if (dados.empty()) return false;
  const auto espaco = dados.findKey(Exiv2::ExifKey("Exif.Photo.ColorSpace"));
  const auto indice = dados.findKey(Exiv2::ExifKey("Exif.Iop.InteroperabilityIndex"));
  // Both conditions must hold: ColorSpace 0xFFFF (uncalibrated) and index "R03". Either tag
  // missing gives false.
  return espaco != dados.end() && espaco->count() > 0 && espaco->toLong() == 0xFFFF && indice != dados.end() &&
         aparado(indice->toString()) == "R03";
}

}  // namespace estudix::imagem
