#include <array>

#include "banco/migracoes.hpp"

namespace estudix::backend {

namespace {

constexpr std::array<banco::Migracao, 1> kMigracoes{{
    // The studio profile: a single row, created by the first save.
    {1, R"sql(
      CREATE TABLE estudio (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        nome_fantasia TEXT NOT NULL,
        razao_social TEXT,
        cnpj TEXT,
        telefone TEXT,
        email TEXT,
        site TEXT,
        instagram TEXT,
        cidade TEXT,
        uf TEXT,
        atualizado_em TEXT NOT NULL
      );
    )sql"},
}};

}  // namespace

std::span<const banco::Migracao> migracoesEstudio() { return kMigracoes; }

}  // namespace estudix::backend
