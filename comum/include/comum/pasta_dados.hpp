#pragma once
// Where a program of the suite keeps its data.
//
// Promises: `pastaDadosUsuario("Estudix")` is $XDG_DATA_HOME/Estudix when XDG_DATA_HOME is an absolute path,
// else $HOME/.local/share/Estudix (%LOCALAPPDATA%\Estudix on Windows). `criarPastaPrivada` creates a folder
// (and its parents) and makes it readable by its owner only; a folder that already exists is left as it is.
// Both throw std::runtime_error when no home can be found or the folder cannot be made.
#include <filesystem>
#include <string_view>

namespace estudix {

std::filesystem::path pastaDadosUsuario(std::string_view nomePrograma);
void criarPastaPrivada(const std::filesystem::path& pasta);

}  // namespace estudix
