#pragma once
// Schema step that creates the agenda's appointments.
#include <string_view>

namespace estudix::agenda {

// Instants are local `YYYY-MM-DDTHH:MM:00` texts, which sort in time order, so ranges and overlaps are text
// comparisons on the index. A deleted address leaves its line in the appointment's free text, so the place
// of past appointments is never lost. The quote and the session are kept as plain ids: those records live
// in their own modules.
inline constexpr std::string_view kEsquemaAgenda = R"sql(
  CREATE TABLE agendamentos (
    id INTEGER PRIMARY KEY,
    tipo TEXT NOT NULL CHECK (tipo IN ('sessao', 'reuniao', 'entrega', 'outro')),
    titulo TEXT NOT NULL CHECK (titulo <> ''),
    inicio TEXT NOT NULL CHECK (length(inicio) = 19),
    fim TEXT NOT NULL CHECK (fim > inicio AND substr(fim, 1, 10) = substr(inicio, 1, 10)),
    cliente_id INTEGER REFERENCES clientes (id),
    endereco_id INTEGER REFERENCES enderecos (id),
    local_texto TEXT,
    status TEXT NOT NULL CHECK (status IN ('pendente', 'confirmado', 'realizado', 'cancelado')),
    observacoes TEXT,
    orcamento_id INTEGER,
    ensaio_id INTEGER,
    criado_em TEXT NOT NULL,
    CHECK (endereco_id IS NULL OR cliente_id IS NOT NULL)
  );
  CREATE INDEX agendamentos_por_inicio ON agendamentos (inicio);
  CREATE INDEX agendamentos_por_cliente ON agendamentos (cliente_id);

  CREATE TRIGGER agendamentos_guardam_endereco_excluido BEFORE DELETE ON enderecos
  BEGIN
    UPDATE agendamentos
       SET local_texto = coalesce(local_texto,
             OLD.logradouro || coalesce(', ' || nullif(OLD.numero, ''), '') || ' · ' || OLD.cidade || '/' || OLD.uf),
           endereco_id = NULL
     WHERE endereco_id = OLD.id;
  END;
)sql";

}  // namespace estudix::agenda
