#pragma once
// Schema step of the quotes and contracts published for the client to answer from a link.
#include <string_view>

namespace estudix::documentos_online {

// One row per publication (a new link after a withdrawal is a new row); at most one live per document. The
// platform's id is the key an answer is applied by, and the status leaves `publicado` in the answer's own
// transaction together with the feed cursor, so an answer is applied once across kills and concurrent syncs.
// `retirar_pendente` marks a withdrawal the platform has not been told of yet (a local decision made offline).
inline constexpr std::string_view kEsquemaDocumentosOnline = R"sql(
  CREATE TABLE documentos_online (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tipo TEXT NOT NULL CHECK (tipo IN ('orcamento', 'contrato')),
    documento_id INTEGER NOT NULL,
    plataforma_id INTEGER NOT NULL UNIQUE,
    link TEXT NOT NULL,
    sha256 TEXT NOT NULL,
    status TEXT NOT NULL CHECK (status IN ('publicado', 'retirado', 'respondido')),
    retirar_pendente INTEGER NOT NULL DEFAULT 0,
    publicado_em TEXT NOT NULL
  );
  CREATE UNIQUE INDEX um_documento_publicado ON documentos_online (tipo, documento_id) WHERE status = 'publicado';
  CREATE INDEX documentos_online_por_documento ON documentos_online (tipo, documento_id);
  CREATE INDEX documentos_a_retirar ON documentos_online (retirar_pendente) WHERE retirar_pendente = 1;
  CREATE TABLE evidencias_online (
    documento_online_id INTEGER PRIMARY KEY REFERENCES documentos_online (id),
    opcao_id INTEGER,
    nome TEXT,
    cpf TEXT,
    sha256 TEXT NOT NULL,
    respondido_em_utc TEXT NOT NULL,
    respondido_em_sao_paulo TEXT NOT NULL,
    endereco TEXT NOT NULL,
    navegador TEXT NOT NULL
  );
  CREATE TABLE sincronizacao_documentos (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    cursor INTEGER NOT NULL
  );
  INSERT INTO sincronizacao_documentos (id, cursor) VALUES (1, 0);
)sql";

}  // namespace estudix::documentos_online
