// The platform's database is shared by every account: the lookups that cross accounts must use an index, or
// each one reads the whole table of the platform.

#include <gtest/gtest.h>

#include <string>

#include "banco/esquema.hpp"
#include "processo_vitrine.hpp"

namespace estudix::vitrine {
namespace {

TEST(EsquemaDaVitrine, BuscasEntreContasUsamIndice) {
  teste::PastaTemporaria pasta;
  banco::Banco banco(pasta.caminho() / "vitrine.db", migracoesDaVitrine());
  struct Caso {
    const char* o_que;
    std::string sql;
    std::string tabela;
  };
  const Caso casos[] = {
      {"alguma conta ainda guarda o arquivo", "SELECT 1 FROM arquivos WHERE sha256 = 'ab' LIMIT 1", "arquivos"},
      {"os pedidos de uma conta, do mais novo",
       "SELECT id FROM pedidos WHERE conta_id = 1 ORDER BY id DESC LIMIT 50", "pedidos"},
      {"as fotos que os pedidos de uma conta mantêm",
       "SELECT i.foto_versao_id FROM itens_pedido i JOIN pedidos p ON p.id = i.pedido_id WHERE p.conta_id = 1",
       "p"},
  };
  for (const auto& caso : casos) {
    std::string plano = banco::planoDaConsulta(banco, caso.sql);
    EXPECT_EQ(plano.find("SCAN " + caso.tabela), std::string::npos) << caso.o_que << ":\n" << plano;
  }
}

}  // namespace
}  // namespace estudix::vitrine
