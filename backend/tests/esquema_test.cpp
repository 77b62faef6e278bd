// A studio keeps years of photos, sessions, contracts, quotes and appointments: what runs per row or on every
// start page must reach its rows through an index, or it reads the whole table each time.

#include <gtest/gtest.h>

#include <string>

#include "banco/migracoes.hpp"
#include "comum/banco.hpp"
#include "processo_teste.hpp"

namespace estudix::backend {
namespace {

// Opens a fresh database in a temporary folder, built with the studio migrations, and reads the
// planner's text for each frequent query. Because the folder starts empty, the outcome depends
// only on the tables and indexes the migrations create, not on stored rows.
TEST(EsquemaDoEstudio, ConsultasFrequentesNaoLeemTabelasInteiras) {
  teste::PastaTemporaria pasta;
  banco::Banco banco(pasta.caminho / "estudix.db", migracoesEstudio());
  // Each case carries a label for the failure message, the SQL handed to the planner and,
  // optionally, the index the plan must name.
  struct Caso {
    const char* o_que;
    std::string sql;
    std::string indice;  // the index that must answer it, where a search on another would still read too much
  };
  // Per its label, deleting a photo also takes it off its session's cover, so that delete's plan
  // includes a lookup on ensaios that must go through ensaios_por_capa. In the other queries the
  // literal values only shape the plan.
  const Caso casos[] = {
      {"apagar uma foto a tira da capa do seu ensaio", "DELETE FROM fotos WHERE id = 1", "ensaios_por_capa"},
      {"os ensaios por etapa",
       "SELECT COALESCE(SUM(status = 'rascunho'), 0) FROM ensaios"
       " WHERE status IN ('rascunho', 'fotos_importadas', 'em_edicao', 'publicado', 'selecao_feita')",
       ""},
      {"os ensaios em andamento, dos mais recentes",
       "SELECT id FROM ensaios WHERE status IN ('fotos_importadas', 'em_edicao', 'publicado')"
       " ORDER BY atualizado_em DESC, id DESC LIMIT 6",
       ""},
      {"os ensaios ativos com fotos sem marca",
       "SELECT COUNT(*) FROM ensaios AS e"
       " WHERE e.status IN ('rascunho', 'fotos_importadas', 'em_edicao', 'publicado', 'selecao_feita')"
       " AND EXISTS (SELECT 1 FROM fotos AS f WHERE f.ensaio_id = e.id AND f.status = 'importada')",
       "fotos_sem_marca_por_ensaio"},
      {"os ensaios futuros sem contrato assinado",
       "SELECT COUNT(*) FROM ensaios AS e WHERE e.data_sessao >= '2026-03-05' AND e.status <> 'arquivado'"
       " AND NOT EXISTS (SELECT 1 FROM contratos AS k WHERE k.ensaio_id = e.id AND k.status = 'assinado')"
       " AND NOT EXISTS (SELECT 1 FROM contratos AS k WHERE e.orcamento_id IS NOT NULL"
       " AND k.orcamento_id = e.orcamento_id AND k.status = 'assinado')",
       "contratos_por_ensaio"},
      {"os contratos em aberto e os assinados no mês",
       "SELECT COUNT(*) FROM contratos WHERE status IN ('rascunho', 'enviado')"
       " OR (status = 'assinado' AND assinado_em >= '2026-03-01' AND assinado_em < '2026-04-01')",
       ""},
      {"os orçamentos em aberto e os decididos há pouco",
       "SELECT COUNT(*) FROM orcamentos WHERE (status = 'enviado' AND valido_ate IS NULL)"
       " OR (status = 'enviado' AND valido_ate >= '2026-03-05')"
       " OR (status = 'aceito' AND aceito_em > '2025-12-05') OR (status = 'recusado' AND recusado_em > '2025-12-05')",
       ""},
      {"as sessões confirmadas que já terminaram",
       "SELECT count(*) FROM agendamentos WHERE tipo = 'sessao' AND status = 'confirmado'"
       " AND fim <= '2026-03-05T10:00:00'",
       ""},
  };
  for (const auto& caso : casos) {
    std::string plano = banco::planoDaConsulta(banco, caso.sql);
    // Any occurrence of "SCAN " fails the case, whatever table or index it names, and the whole
    // plan is printed so the offending step shows.
    EXPECT_EQ(plano.find("SCAN "), std::string::npos) << caso.o_que << ":\n" << plano;
    // An empty index name skips this second check. Otherwise the name must follow " INDEX " and be
    // followed by a space, so an index whose name merely starts with it does not count.
    if (!caso.indice.empty())
      EXPECT_NE(plano.find(" INDEX " + caso.indice + " "), std::string::npos) << caso.o_que << ":\n" << plano;
  }
}

}  // namespace
}  // namespace estudix::backend
