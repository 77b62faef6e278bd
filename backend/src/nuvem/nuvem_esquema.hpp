#pragma once
// Schema step of the sessions brought from another computer: the state of each gallery's import (kept so that
// polling works and a restart reports an interrupted one), and which local photo each gallery photo became,
// so the orders of that gallery find their photos here.
#include <string_view>

namespace estudix::nuvem {

inline constexpr std::string_view kEsquemaNuvem = R"sql(
  CREATE TABLE importacoes_nuvem (
    galeria_id INTEGER PRIMARY KEY,
    fase TEXT NOT NULL,
    feitos INTEGER NOT NULL DEFAULT 0,
    total INTEGER NOT NULL DEFAULT 0,
    erro TEXT,
    ensaio_id INTEGER REFERENCES ensaios (id) ON DELETE SET NULL
  );
  CREATE TABLE fotos_nuvem (
    foto_id INTEGER PRIMARY KEY REFERENCES fotos (id) ON DELETE CASCADE,
    galeria_id INTEGER NOT NULL,
    foto_id_origem INTEGER NOT NULL,
    UNIQUE (galeria_id, foto_id_origem)
  );
)sql";

}  // namespace estudix::nuvem
