/*
 * Declares the vitrine's database schema as numbered SQL migrations and hands them out as a span.
 * Migration 1 creates accounts, hashed session tokens, password-recovery requests and a log of
 * failed logins; migration 2 adds a log of recent recovery requests. The failure and request logs
 * are indexed by e-mail and by address, each paired with the moment. This lets a time window be
 * counted for either of them.
 */
#include "esquema.hpp"

namespace estudix::vitrine {

namespace {

// Times that are compared (expiry, rate-limit windows) are Unix seconds; creation dates people read are
// ISO texts. E-mails are unique ignoring (ASCII) case, the way people type them.
constexpr banco::Migracao kMigracoes[] = {
    {1, R"SQL(
CREATE TABLE contas (
  id INTEGER PRIMARY KEY,
  nome TEXT NOT NULL,
  email TEXT NOT NULL COLLATE NOCASE UNIQUE,
  senha_hash TEXT NOT NULL,
  criado_em TEXT NOT NULL
);
CREATE TABLE tokens (
  hash TEXT PRIMARY KEY,
  conta_id INTEGER NOT NULL REFERENCES contas(id) ON DELETE CASCADE,
  criado_em INTEGER NOT NULL,
  expira_em INTEGER NOT NULL
);
CREATE INDEX tokens_por_conta ON tokens(conta_id);
CREATE TABLE pedidos_recuperacao (
  id INTEGER PRIMARY KEY,
  conta_id INTEGER NOT NULL REFERENCES contas(id) ON DELETE CASCADE,
  token_hash TEXT NOT NULL UNIQUE,
  criado_em INTEGER NOT NULL,
  expira_em INTEGER NOT NULL,
  usado_em INTEGER
);
CREATE INDEX pedidos_recuperacao_por_conta ON pedidos_recuperacao(conta_id);
CREATE TABLE falhas_login (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL COLLATE NOCASE,
  endereco TEXT NOT NULL,
  ocorrida_em INTEGER NOT NULL
);
CREATE INDEX falhas_login_por_email ON falhas_login(email, ocorrida_em);
CREATE INDEX falhas_login_por_endereco ON falhas_login(endereco, ocorrida_em);
CREATE INDEX falhas_login_por_momento ON falhas_login(ocorrida_em);
)SQL"},
    {2, R"SQL(
CREATE TABLE pedidos_recuperacao_recentes (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL COLLATE NOCASE,
  endereco TEXT NOT NULL,
  ocorrida_em INTEGER NOT NULL
);
CREATE INDEX pedidos_recuperacao_recentes_por_email ON pedidos_recuperacao_recentes(email, ocorrida_em);
CREATE INDEX pedidos_recuperacao_recentes_por_endereco ON pedidos_recuperacao_recentes(endereco, ocorrida_em);
)SQL"},
};

}  // namespace

// The span views the namespace-scope array, which has static storage, so it stays valid for the
// whole program.
std::span<const banco::Migracao> migracoesDaVitrine() { return kMigracoes; }

}  // namespace estudix::vitrine
