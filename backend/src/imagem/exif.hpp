// EXIF blocks as they travel from a source photo to its JPEG outputs: the APP1 payload ("Exif\0\0" followed
// by a TIFF structure). Outputs are upright, so their Orientation must read 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace estudix::imagem {

using Bytes = std::vector<std::uint8_t>;

// Orientation 1..8 from an APP1 payload (with or without the "Exif\0\0" prefix); 1 when absent or malformed.
int orientacaoExif(const Bytes& exif);

// The same payload, prefixed with "Exif\0\0" and with Orientation set to 1. Empty when the input is not a
// readable TIFF structure or would not fit in one JPEG marker (64 KB).
Bytes exifParaSaida(const Bytes& exif);

// Prepares the metadata library once per process: its XMP parser must be set up before threads use it, and
// its warnings about makers' odd tags would only clutter the backend's log.
void iniciarExiv2();

// EXIF of a RAW file read through its metadata (camera, exposure, date, GPS), ready for a JPEG output.
// Empty when nothing can be read.
Bytes exifDeRaw(const std::filesystem::path& arquivo);

}  // namespace estudix::imagem
