#pragma once
// Schema step that creates the price table (packages).
#include <string_view>

namespace estudix::pacotes {

// Money is kept in integer cents; the API speaks reais.
inline constexpr std::string_view kEsquemaPacotes = R"sql(
  CREATE TABLE pacotes (
    id INTEGER PRIMARY KEY,
    nome TEXT NOT NULL CHECK (nome <> ''),
    descricao TEXT,
    categoria TEXT CHECK (categoria IS NULL OR categoria IN ('studio', 'externo', 'evento')),
    fotos_incluidas INTEGER NOT NULL CHECK (fotos_incluidas >= 0),
    preco_centavos INTEGER NOT NULL CHECK (preco_centavos >= 0),
    preco_foto_extra_centavos INTEGER CHECK (preco_foto_extra_centavos IS NULL OR preco_foto_extra_centavos >= 0),
    ativo INTEGER NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
    criado_em TEXT NOT NULL
  );
)sql";

}  // namespace estudix::pacotes
