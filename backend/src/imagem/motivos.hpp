// The engine's fixed Portuguese reasons, so that every decoder reports the same fault in the same words.
#pragma once

#include <cstdint>
#include <string>

#include "imagem.hpp"

namespace estudix::imagem {

std::string motivoPadrao(Falha falha);
ErroImagem erroPadrao(Falha falha);

// Refuses images above the pixel limit before any pixel is decoded.
void verificarTamanho(std::uint64_t largura, std::uint64_t altura, const Opcoes& opcoes);

// Runs the work on one file and turns any failure into the result's reason: the boundary where a bad photo
// stops being an exception and becomes a value, so a batch goes on.
Resultado comCaptura(const fs::path& arquivo, const std::function<void(Resultado&)>& trabalho);

}  // namespace estudix::imagem
