#pragma once
// Moving a finished file to its name without ever replacing a file already there.

#include <filesystem>

namespace estudix::sistema {

enum class Movimento { feito, nome_ocupado, falhou };

// Atomic where the system and the file system allow it; elsewhere (a FAT memory card) the check and the move
// are two steps, which is enough for one program writing its own outputs.
Movimento moverSemSubstituir(const std::filesystem::path& de, const std::filesystem::path& para);

}  // namespace estudix::sistema
