#pragma once
// SHA-256 of a file, read in blocks (a photo is never whole in memory): what the platform names files by.
#include <filesystem>
#include <optional>
#include <string>

namespace estudix::seguranca {

// 64 lowercase hex digits, or nothing when the file cannot be read.
std::optional<std::string> sha256DoArquivo(const std::filesystem::path& arquivo);

}  // namespace estudix::seguranca
