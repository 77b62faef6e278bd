#pragma once
// Schema step that creates the watermark presets.
#include <string_view>

namespace estudix::presets {

// The checks repeat the dialog's ranges, so a row that bypassed the API still draws a sane mark.
inline constexpr std::string_view kEsquemaPresets = R"sql(
  CREATE TABLE presets (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nome TEXT NOT NULL CHECK (nome <> ''),
    tipo TEXT NOT NULL CHECK (tipo IN ('texto', 'imagem')),
    texto TEXT,
    tamanho INTEGER CHECK (tamanho IS NULL OR tamanho BETWEEN 12 AND 160),
    cor TEXT,
    opacidade REAL NOT NULL CHECK (opacidade > 0 AND opacidade <= 1),
    imagem_path TEXT,
    escala REAL CHECK (escala IS NULL OR (escala > 0 AND escala <= 1)),
    posicao TEXT NOT NULL,
    margem INTEGER NOT NULL CHECK (margem BETWEEN 0 AND 200),
    criado_em TEXT NOT NULL,
    CHECK (tipo <> 'texto' OR texto IS NOT NULL),
    CHECK (tipo <> 'imagem' OR imagem_path IS NOT NULL)
  );
)sql";

}  // namespace estudix::presets
