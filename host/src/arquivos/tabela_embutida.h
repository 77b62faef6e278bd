#pragma once
// The interface's files compiled into the executable: absolute path inside the interface -> Brotli bytes.
// The table itself is generated at build time from interface/dist.

#include <span>
#include <string_view>

namespace estudix::arquivos {

struct EntradaEmbutida {
  std::string_view caminho;
  std::string_view brotli;
};

std::span<const EntradaEmbutida> tabela_embutida();

}  // namespace estudix::arquivos
