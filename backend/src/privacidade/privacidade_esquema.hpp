#pragma once
// Schema step of the clients' data requests: each export and each erasure leaves one line, with the date and
// what was done, and nothing personal (the client is named only by its id, which after an erasure points at
// the anonymised record).
#include <string_view>

namespace estudix::privacidade {

inline constexpr std::string_view kEsquemaPrivacidade = R"sql(
  CREATE TABLE solicitacoes_privacidade (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente_id INTEGER NOT NULL REFERENCES clientes (id),
    tipo TEXT NOT NULL CHECK (tipo IN ('exportacao', 'exclusao')),
    feita_em TEXT NOT NULL,
    resumo TEXT NOT NULL
  );
  CREATE INDEX solicitacoes_por_cliente ON solicitacoes_privacidade (cliente_id, id);
  ALTER TABLE clientes ADD COLUMN anonimizado_em TEXT;
)sql";

}  // namespace estudix::privacidade
