#pragma once
// The logos of logo presets. When a preset is saved its logo is copied into the account's folder (`marcas/`),
// so the settings previews can show it through the host's asset protocol and moving or deleting the original
// later breaks nothing. Each preset owns its copy; a copy is deleted with its preset or when replaced.
#include <filesystem>
#include <string>

namespace estudix::presets {

// Copies `origem` (an absolute path) into `pastaConta/marcas/` and returns the copy's path. Refuses, with a
// 422, a relative path, a missing or unreadable file, and a file the photo engine cannot draw as a logo, so
// a bad logo is refused when saved rather than when photos are processed.
std::string guardarLogo(const std::filesystem::path& pastaConta, const std::string& origem);

// Deletes a copy made by guardarLogo; a path outside `pastaConta/marcas/` is left alone. Never throws.
void apagarLogo(const std::filesystem::path& pastaConta, const std::string& copia) noexcept;

}  // namespace estudix::presets
