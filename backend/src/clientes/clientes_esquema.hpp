#pragma once
// Schema step that creates the clients and their addresses (one entry of the studio migrations).
#include <string_view>

namespace estudix::clientes {

// PF and PJ details share the client row: a client's kind never changes, so the columns of the
// other kind simply stay null (enforced by the CHECKs below).
inline constexpr std::string_view kEsquemaClientes = R"sql(
  CREATE TABLE clientes (
    id INTEGER PRIMARY KEY,
    tipo TEXT NOT NULL CHECK (tipo IN ('pf', 'pj')),
    nome TEXT NOT NULL CHECK (nome <> ''),
    email TEXT,
    telefone TEXT,
    observacoes TEXT,
    ativo INTEGER NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
    criado_em TEXT NOT NULL,
    cpf TEXT,
    rg TEXT,
    data_nascimento TEXT,
    cnpj TEXT,
    razao_social TEXT,
    inscricao_estadual TEXT,
    contato_nome TEXT,
    CHECK ((tipo = 'pf' AND length(cpf) = 11 AND cnpj IS NULL AND razao_social IS NULL) OR
           (tipo = 'pj' AND length(cnpj) = 14 AND razao_social <> '' AND cpf IS NULL))
  );
  CREATE INDEX clientes_por_nome ON clientes (nome COLLATE NOCASE, id);

  CREATE TABLE enderecos (
    id INTEGER PRIMARY KEY,
    cliente_id INTEGER NOT NULL REFERENCES clientes (id) ON DELETE CASCADE,
    rotulo TEXT,
    cep TEXT CHECK (cep IS NULL OR length(cep) = 8),
    logradouro TEXT NOT NULL CHECK (logradouro <> ''),
    numero TEXT,
    complemento TEXT,
    bairro TEXT,
    cidade TEXT NOT NULL CHECK (cidade <> ''),
    uf TEXT NOT NULL CHECK (length(uf) = 2),
    principal INTEGER NOT NULL DEFAULT 0 CHECK (principal IN (0, 1))
  );
  CREATE INDEX enderecos_por_cliente ON enderecos (cliente_id, id);
)sql";

// The clients' name index in the order the lists use: accents and case folded the Portuguese way.
inline constexpr std::string_view kIndiceClientesPortugues = R"sql(
  DROP INDEX IF EXISTS clientes_por_nome;
  CREATE INDEX clientes_por_nome ON clientes (nome COLLATE PORTUGUES, id);
)sql";

}  // namespace estudix::clientes
