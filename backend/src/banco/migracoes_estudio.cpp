#include <array>

#include "agenda/agenda_esquema.hpp"
#include "banco/migracoes.hpp"
#include "cep/cep_esquema.hpp"
#include "clientes/clientes_esquema.hpp"
#include "contratos/contratos_esquema.hpp"
#include "documentos_online/documentos_online_esquema.hpp"
#include "ensaios/ensaios_esquema.hpp"
#include "financeiro/financeiro_esquema.hpp"
#include "orcamentos/orcamentos_esquema.hpp"
#include "pacotes/pacotes_esquema.hpp"
#include "nuvem/nuvem_esquema.hpp"
#include "pedidos/pedidos_esquema.hpp"
#include "presets/presets_esquema.hpp"
#include "privacidade/privacidade_esquema.hpp"
#include "publicacao/publicacao_esquema.hpp"

namespace estudix::backend {

namespace {

constexpr std::array<banco::Migracao, 20> kMigracoes{{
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
    {14, nuvem::kEsquemaNuvem},
    {15, pedidos::kIndicesResumoPedidos},
    // Indexes for what runs per row or on every start page, so none of it reads a table that grows with the
    // years: a deleted photo leaving the cover of its session (once per photo when a session goes); the
    // sessions by stage and those with unmarked photos; future sessions and whether a signed contract covers
    // them; the contracts and quotes still open or decided lately; the confirmed sessions still to close.
    {16, R"sql(
      CREATE INDEX ensaios_por_capa ON ensaios (capa_foto_id) WHERE capa_foto_id IS NOT NULL;
      CREATE INDEX ensaios_por_status ON ensaios (status);
      CREATE INDEX ensaios_por_data_sessao ON ensaios (data_sessao);
      CREATE INDEX fotos_sem_marca_por_ensaio ON fotos (ensaio_id) WHERE status = 'importada';
      CREATE INDEX contratos_por_ensaio ON contratos (ensaio_id) WHERE ensaio_id IS NOT NULL;
      CREATE INDEX contratos_por_status ON contratos (status, assinado_em);
      CREATE INDEX orcamentos_por_validade ON orcamentos (status, valido_ate);
      CREATE INDEX orcamentos_por_aceite ON orcamentos (status, aceito_em);
      CREATE INDEX orcamentos_por_recusa ON orcamentos (status, recusado_em);
      CREATE INDEX sessoes_a_fechar ON agendamentos (fim) WHERE tipo = 'sessao' AND status = 'confirmado';
    )sql"},
    {17, documentos_online::kEsquemaDocumentosOnline},
    // The studio's Pix key, and the WhatsApp message templates the studio rewrote (absent: the default text).
    {18, R"sql(
      ALTER TABLE estudio ADD COLUMN pix_tipo TEXT
        CHECK (pix_tipo IS NULL OR pix_tipo IN ('cpf', 'cnpj', 'email', 'celular', 'aleatoria'));
      ALTER TABLE estudio ADD COLUMN pix_chave TEXT;
      ALTER TABLE estudio ADD COLUMN pix_nome TEXT;
      ALTER TABLE estudio ADD COLUMN pix_cidade TEXT;
      CREATE TABLE mensagens_whatsapp (
        tipo TEXT PRIMARY KEY CHECK (tipo IN ('lancamento', 'agendamento', 'galeria', 'orcamento', 'contrato')),
        texto TEXT NOT NULL CHECK (texto <> '')
      );
    )sql"},
    {19, privacidade::kEsquemaPrivacidade},
    {20, pedidos::kMotivoEstornoPedidos},
}};

}  // namespace

std::span<const banco::Migracao> migracoesEstudio() { return kMigracoes; }

}  // namespace estudix::backend
