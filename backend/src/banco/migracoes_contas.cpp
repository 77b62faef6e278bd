/*
 * Defines the account database's schema as two numbered steps returned by migracoesContas: step 1
 * creates the accounts and their sessions, and step 2 adds the record of failed offline logins.
 * Sessions are deleted with their account through ON DELETE CASCADE, and a session's mode may only
 * be 'online' or 'offline'.
 */
#include <array>

#include "banco/migracoes.hpp"

namespace estudix::backend {

namespace {

// Failures are indexed by email and by address, each followed by the time, so either can be
// filtered on a recent time range.
constexpr std::array<banco::Migracao, 2> kMigracoes{{
    {1, R"sql(
      CREATE TABLE contas (
        id INTEGER PRIMARY KEY,
        plataforma_id TEXT NOT NULL UNIQUE,
        nome TEXT NOT NULL,
        email TEXT NOT NULL,
        -- Argon2id of the last password the platform accepted; NULL once the platform refused it.
        senha_hash TEXT,
        ultimo_login INTEGER NOT NULL
      );
      CREATE INDEX contas_email ON contas (email COLLATE NOCASE);
      CREATE TABLE sessoes (
        token_hash TEXT PRIMARY KEY,
        conta_id INTEGER NOT NULL REFERENCES contas (id) ON DELETE CASCADE,
        modo TEXT NOT NULL CHECK (modo IN ('online', 'offline')),
        criada_em INTEGER NOT NULL,
        expira_em INTEGER NOT NULL
      );
      CREATE INDEX sessoes_conta ON sessoes (conta_id);
    )sql"},
    // Wrong passwords tried offline, for the same limit the platform applies online.
    {2, R"sql(
      CREATE TABLE falhas_login (
        id INTEGER PRIMARY KEY,
        email TEXT NOT NULL COLLATE NOCASE,
        endereco TEXT NOT NULL,
        ocorrida_em INTEGER NOT NULL
      );
      CREATE INDEX falhas_login_por_email ON falhas_login (email, ocorrida_em);
      CREATE INDEX falhas_login_por_endereco ON falhas_login (endereco, ocorrida_em);
    )sql"},
}};

}  // namespace

std::span<const banco::Migracao> migracoesContas() { return kMigracoes; }

}  // namespace estudix::backend
