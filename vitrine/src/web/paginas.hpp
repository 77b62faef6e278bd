#pragma once
// The page templates of vitrine/paginas/, compiled into the executable so the server needs no files beside it.

#include <string_view>

namespace estudix::vitrine {

// The template named `nome` (the file name without ".html"). Throws std::out_of_range for an unknown name,
// which is a programming error.
std::string_view modeloDePagina(std::string_view nome);

}  // namespace estudix::vitrine
