// What a file holds, decided by its first bytes; the extension only tells a TIFF from a TIFF-based RAW.
#pragma once

#include <filesystem>
#include <string>

namespace estudix::imagem {

enum class Formato { nenhum, jpeg, png, tiff, webp, heif, raw };

// Reads the file's signature. Never throws: an unreadable or empty file is Formato::nenhum.
Formato detectarFormato(const std::filesystem::path& arquivo);

// Lower case without the dot; empty when the name has none.
std::string extensaoDe(const std::filesystem::path& arquivo);

bool extensaoRaw(const std::string& extensao);

// Whether the file stops before its format's end marker (PNG IEND, JPEG EOI, the RIFF length of a WebP):
// tells a card pulled out mid-copy from damaged data when a decoder reports only "read error".
bool terminaIncompleto(const std::filesystem::path& arquivo);

}  // namespace estudix::imagem
