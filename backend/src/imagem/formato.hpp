// What a file holds, decided by its first bytes; the extension only tells a TIFF from a TIFF-based RAW.
#pragma once

#include <filesystem>
#include <string>

namespace estudix::imagem {

enum class Formato { nenhum, jpeg, png, tiff, webp, raw };

// Reads the file's signature. Never throws: an unreadable or empty file is Formato::nenhum.
Formato detectarFormato(const std::filesystem::path& arquivo);

// Lower case without the dot; empty when the name has none.
std::string extensaoDe(const std::filesystem::path& arquivo);

bool extensaoRaw(const std::string& extensao);

}  // namespace estudix::imagem
