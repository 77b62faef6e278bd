#include <array>

#include "agenda/agenda_esquema.hpp"
#include "banco/migracoes.hpp"
#include "cep/cep_esquema.hpp"
#include "clientes/clientes_esquema.hpp"
#include "contratos/contratos_esquema.hpp"
#include "ensaios/ensaios_esquema.hpp"
#include "financeiro/financeiro_esquema.hpp"
#include "orcamentos/orcamentos_esquema.hpp"
#include "pacotes/pacotes_esquema.hpp"
#include "pedidos/pedidos_esquema.hpp"
#include "presets/presets_esquema.hpp"
#include "publicacao/publicacao_esquema.hpp"

namespace estudix::backend {

namespace {

constexpr std::array<banco::Migracao, 14> kMigracoes{{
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
    {5, clientes::kIndiceClientesPortugues},
    {6, ensaios::kEsquemaEnsaios},
    {7, presets::kEsquemaPresets},
    {8, orcamentos::kEsquemaOrcamentos},
    {9, contratos::kEsquemaContratos},
    {10, financeiro::kEsquemaFinanceiro},
    {11, agenda::kEsquemaAgenda},
    {12, publicacao::kEsquemaPublicacao},
    {13, pedidos::kEsquemaPedidos},
    {14, pedidos::kIndicesResumoPedidos},
}};

}  // namespace

std::span<const banco::Migracao> migracoesEstudio() { return kMigracoes; }

}  // namespace estudix::backend
