#pragma once
// A file only its owner may read (a secret), written whole and flushed to the disk before it takes its name.

#include <filesystem>
#include <string_view>

namespace estudix::sistema {

// Created under a temporary name with owner-only rights (never readable by others, not even for an instant),
// synced, then renamed over `destino`. False, with nothing left behind, when any step fails.
bool gravarArquivoPrivado(const std::filesystem::path& destino, std::string_view conteudo);

}  // namespace estudix::sistema
