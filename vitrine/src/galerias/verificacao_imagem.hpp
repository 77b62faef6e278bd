#pragma once
// Whether an uploaded file really is a photo the pages can show: JPEG, PNG or WebP by its first bytes, and
// decoding to the end without error (a truncated or corrupt file is refused, not served).

#include <filesystem>
#include <optional>
#include <string>

namespace estudix::vitrine {

// The image's MIME type, or nullopt when the file is not a complete JPEG, PNG or WebP image.
std::optional<std::string> tipoDaImagem(const std::filesystem::path& arquivo);

// Once per process, before the first check.
void iniciarVerificacaoImagem(const char* nomePrograma);

}  // namespace estudix::vitrine
