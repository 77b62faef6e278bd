#pragma once
// The screen sizes of a proof: narrower copies (480 and 960 px on the long side, those narrower than the proof) that the
// gallery page offers phones and small tiles. They are made here, on the desktop at publication, because the
// photo engine is here: from the proof already marked (or, for a delivery, the unmarked preview), through the
// same proof path as the proof itself, so they carry its mark and none of the metadata it leaves out, and the
// platform only stores and checks files by hash as it does the proof. A retry reuses them (same bytes, same
// hashes), so only what the platform lacks is sent again.
#include <filesystem>
#include <vector>

#include "imagem/imagem.hpp"

namespace estudix::publicacao {

struct TamanhoTela {
  imagem::Dimensoes dimensoes;
  std::filesystem::path caminho;
};

struct TamanhosDaProva {
  imagem::Dimensoes prova;
  std::vector<TamanhoTela> tamanhos;  // narrowest first
};

// The proof's size and its screen sizes, kept in `pasta` (one folder per proof content: a proof remade or
// switched between marked and unmarked never reuses another's copies). Throws std::runtime_error with a
// Portuguese reason when the proof cannot be read or a copy cannot be written.
TamanhosDaProva prepararTamanhos(const std::filesystem::path& prova, const std::filesystem::path& pasta);

}  // namespace estudix::publicacao
