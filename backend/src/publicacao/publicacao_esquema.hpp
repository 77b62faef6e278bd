#pragma once
// Schema step of the sessions' publications: which platform gallery each session is, and the state of its
// last publication (kept so that polling works and a restart can tell an interrupted one).
#include <string_view>

namespace estudix::publicacao {

inline constexpr std::string_view kEsquemaPublicacao = R"sql(
  CREATE TABLE publicacoes (
    ensaio_id INTEGER PRIMARY KEY REFERENCES ensaios (id) ON DELETE CASCADE,
    galeria_id INTEGER UNIQUE,
    fase TEXT,
    feitos INTEGER NOT NULL DEFAULT 0,
    total INTEGER NOT NULL DEFAULT 0,
    erro TEXT,
    link_publico TEXT,
    codigo_acesso TEXT,
    categoria_web TEXT,
    publicada_em TEXT
  );
)sql";

}  // namespace estudix::publicacao
