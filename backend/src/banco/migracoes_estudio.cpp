#include <array>

#include "banco/migracoes.hpp"
#include "cep/cep_esquema.hpp"
#include "clientes/clientes_esquema.hpp"
#include "ensaios/ensaios_esquema.hpp"
#include "financeiro/financeiro_esquema.hpp"
#include "pacotes/pacotes_esquema.hpp"
#include "pedidos/pedidos_esquema.hpp"
#include "publicacao/publicacao_esquema.hpp"
#include "presets/presets_esquema.hpp"

namespace estudix::backend {

namespace {

constexpr std::array<banco::Migracao, 9> kMigracoes{{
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
    {2, clientes::kEsquemaClientes},
    {3, cep::kEsquemaCep},
    {4, pacotes::kEsquemaPacotes},
    {5, ensaios::kEsquemaEnsaios},
    {6, presets::kEsquemaPresets},
    {7, publicacao::kEsquemaPublicacao},
    {8, financeiro::kEsquemaFinanceiro},
    {9, pedidos::kEsquemaPedidos},
}};

}  // namespace

std::span<const banco::Migracao> migracoesEstudio() { return kMigracoes; }

}  // namespace estudix::backend
