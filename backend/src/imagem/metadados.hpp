// What a photo's outputs say about it. A proof on a public gallery is read by strangers, so outputs carry only
// what a viewer needs and never where the photo was taken (GPS), who owns the camera, its serial numbers or
// the maker's private notes. The studio's rights statement and author travel on, written the same way in the
// three places viewers read them (EXIF, XMP, IPTC). Outputs are sRGB, and their EXIF says so.
#pragma once

#include <filesystem>

#include "exif.hpp"

namespace estudix::imagem {

enum class Destino {
  prova,  // proofs and thumbnails: orientation, rights, author, date taken
  copia,  // full-size outputs (batch, delivery copies): also the camera, lens and exposure
};

// The JPEG marker payloads of an output, each with its header; an empty one is not written.
struct MetadadosSaida {
  Bytes exif;  // APP1 "Exif\0\0…"
  Bytes xmp;   // APP1 "http://ns.adobe.com/xap/1.0/\0…"
  Bytes iptc;  // APP13 "Photoshop 3.0\0…"
};

// Reads the source's metadata from `arquivo` (any format the metadata library knows); `exif` is the block the
// decoder found, used when the file itself cannot be read that way (HEIF). `manterLocal` keeps the GPS block
// in a `copia` (the batch's "Remover localização" unchecked); proofs never keep it. Never throws: metadata is
// a courtesy of the output, the photo is still written without it.
MetadadosSaida metadadosParaSaida(const std::filesystem::path& arquivo, const Bytes& exif, Destino destino,
                                  bool manterLocal = false);

// Whether the EXIF marks the pixels as Adobe RGB without embedding a profile (ColorSpace = Uncalibrated and
// interoperability index "R03", the camera rule for Adobe RGB files).
bool adobeRgbPorExif(const Bytes& exif);

}  // namespace estudix::imagem
