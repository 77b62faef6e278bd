// /pedidos: the sync from the platform's order feed, its finance entries, and the sales reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <map>

#include "comum/banco.hpp"
#include "estudio_com_sessao.hpp"
#include "pedido_plataforma_teste.hpp"

namespace teste {
namespace {

// Forwards to the shared order builder. The default pagoEm is a UTC instant; under the zone set in
// SetUp it reads back three hours earlier, so 17:30Z becomes 14:30 local.
Json pedido(int id, int seq, const std::string& status, int repasse, const std::string& pagoEm = "2026-03-05T17:30:00Z") {
  return pedidoDaPlataforma(id, seq, status, repasse, pagoEm);
}

class Pedidos : public EstudioComSessao {
 protected:
  void SetUp() override {
    // The zone is set before the base SetUp so that whatever that SetUp brings up reads local
    // times as São Paulo. The list test relies on this when it expects 14:30 for 17:30Z.
    setenv("TZ", "America/Sao_Paulo", 1);
    EstudioComSessao::SetUp();
  }
  // Clears the zone so later tests in the same process don't inherit it.
  void TearDown() override { unsetenv("TZ"); }

  // Entries booked for online orders, as (order, status).
  std::vector<std::pair<std::string, std::string>> lancamentos() {
    estudix::banco::Conexao conexao(bancoDoEstudio());
    // Reads the studio's database directly, without the API. Sorting by order number keeps the
    // comparison against literal vectors stable.
    auto consulta = conexao.preparar(
        "SELECT pedido_plataforma, status FROM lancamentos WHERE origem = 'vitrine' ORDER BY pedido_plataforma");
    std::vector<std::pair<std::string, std::string>> lista;
    while (consulta.proximaLinha()) lista.emplace_back(consulta.texto(0), consulta.texto(1));
    return lista;
  }

  Json sincronizar() {
    auto r = pedir("POST", "/pedidos/sincronizar");
    // EXPECT rather than ASSERT: a failed sync is reported, but the body is still returned so the
    // caller's own checks also run and show what came back.
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo;
  }
};

TEST_F(Pedidos, SincronizaUmaVezSoMesmoRepetidaOuSimultanea) {
  // Order 11 has a repasse of 0. It is listed as new but books no finance entry, so two new orders
  // yield exactly one entry.
  plataforma_.pedidos({pedido(10, 1, "pago", 8500), pedido(11, 2, "pago", 0)});
  auto primeira = sincronizar();
  EXPECT_TRUE(primeira.at("online").get<bool>());
  EXPECT_EQ(primeira.at("novos").size(), 2u);
  EXPECT_FALSE(primeira.at("sincronizado_em").is_null());
  EXPECT_EQ(lancamentos(), (std::vector<std::pair<std::string, std::string>>{{"10", "pago"}}));

  // A repeat sync and two syncs running at once must all find nothing new. Afterwards the list
  // still holds two orders and the finance table one entry, so concurrent runs do not book twice.
  EXPECT_TRUE(sincronizar().at("novos").empty());
  auto a = std::async(std::launch::async, [&] { return pedir("POST", "/pedidos/sincronizar"); });
  auto b = std::async(std::launch::async, [&] { return pedir("POST", "/pedidos/sincronizar"); });
  EXPECT_TRUE(a.get().corpo.at("novos").empty());
  EXPECT_TRUE(b.get().corpo.at("novos").empty());
  EXPECT_EQ(pedir("GET", "/pedidos/").corpo.size(), 2u);
  EXPECT_EQ(lancamentos().size(), 1u);
}

TEST_F(Pedidos, EstornoCancelaOLancamentoEContaComoAtualizado) {
  plataforma_.pedidos({pedido(10, 1, "pago", 8500)});
  sincronizar();
  // The same order arrives again with a higher sequence and a refunded status, and this replaces
  // its earlier state.
  plataforma_.pedidos({pedido(10, 2, "estornado", 8500)});
  auto resposta = sincronizar();
  EXPECT_TRUE(resposta.at("novos").empty());
  EXPECT_EQ(resposta.at("atualizados"), 1);
  EXPECT_EQ(pedir("GET", "/pedidos/").corpo.at(0).at("status"), "estornado");
  // The finance entry is kept and marked cancelled rather than deleted.
  EXPECT_EQ(lancamentos(), (std::vector<std::pair<std::string, std::string>>{{"10", "cancelado"}}));
}

// The platform's reason for a refund it made itself comes home with the order, whether the order was known
// paid first or arrives already refunded; a refund the studio asked for has none.
TEST_F(Pedidos, EstornoTrazOMotivoDaVitrine) {
  auto comMotivo = [](Json p, const char* motivo) {
    p["motivo_estorno"] = motivo ? Json(motivo) : Json(nullptr);
    return p;
  };
  plataforma_.pedidos({pedido(10, 1, "pago", 8500), pedido(11, 2, "pago", 8500)});
  sincronizar();
  plataforma_.pedidos({comMotivo(pedido(10, 3, "estornado", 8500), "selecao_ja_feita"),
                       comMotivo(pedido(11, 4, "estornado", 8500), nullptr),
                       comMotivo(pedido(12, 5, "estornado", 8500), "selecao_ja_feita"),
                       comMotivo(pedido(13, 6, "pago", 8500), "selecao_ja_feita")});
  // Order 13 is paid, so the reason sent with it is not kept. Order 11 was refunded without a
  // reason. Both read null below.
  EXPECT_EQ(sincronizar().at("atualizados"), 3);
  std::map<std::string, Json> motivos;
  for (const auto& p : pedir("GET", "/pedidos/").corpo) motivos[p.at("numero")] = p.at("motivo_estorno");
  EXPECT_EQ(motivos, (std::map<std::string, Json>{
                         {"10", "selecao_ja_feita"}, {"11", nullptr}, {"12", "selecao_ja_feita"}, {"13", nullptr}}));
}

TEST_F(Pedidos, PlataformaForaNaoPerdeNadaNemMudaAHora) {
  plataforma_.pedidos({pedido(10, 1, "pago", 8500)});
  auto antes = sincronizar().at("sincronizado_em");
  // While the platform answers with an error, the sync reports offline and leaves the last sync
  // time as it was.
  plataforma_.modo(PlataformaSimulada::Modo::ErroInterno);
  plataforma_.pedidos({pedido(10, 1, "pago", 8500), pedido(12, 2, "pago", 4000)});
  auto fora = sincronizar();
  EXPECT_FALSE(fora.at("online").get<bool>());
  EXPECT_EQ(fora.at("sincronizado_em"), antes);
  plataforma_.modo(PlataformaSimulada::Modo::Normal);
  auto volta = sincronizar();
  // Order 12 was added to the feed during the outage. It arrives on the next successful sync as
  // the only new order, so nothing was lost.
  ASSERT_EQ(volta.at("novos").size(), 1u);
  EXPECT_EQ(volta.at("novos").at(0).at("numero"), "12");
}

TEST_F(Pedidos, ListaResumoEVendasDoEnsaioEmCentavos) {
  // Order 11 appears twice, and its later entry (sequence 4) refunds it. Order 12's payment falls
  // in the following month in local time, so the March range excludes it.
  plataforma_.pedidos({pedido(10, 1, "pago", 8500, "2026-03-05T17:30:00Z"), pedido(11, 2, "pago", 9000, "2026-03-31T12:00:00Z"),
                       pedido(12, 3, "pago", 4000, "2026-04-01T12:00:00Z"), pedido(11, 4, "estornado", 9000)});
  sincronizar();
  auto marco = pedir("GET", "/pedidos/?de=2026-03-01&ate=2026-03-31").corpo;
  ASSERT_EQ(marco.size(), 2u);
  EXPECT_EQ(marco.at(1).at("pago_em"), "2026-03-05T14:30:00");  // the local moment (São Paulo)
  EXPECT_TRUE(marco.at(0).at("ensaio_id").is_null());
  EXPECT_TRUE(marco.at(0).at("itens").at(0).at("foto_id").is_null());  // the photo is not on this computer
  auto resumo = pedir("GET", "/pedidos/resumo?ano=2026&mes=3").corpo;
  // The refunded order counts in qtd_pedidos and estornados but adds nothing to the money: liquido
  // equals order 10's repasse of 8500 centavos.
  EXPECT_EQ(resumo, (Json{{"qtd_pedidos", 2}, {"estornados", 1}, {"fotos", 1}, {"bruto", 10000}, {"comissao", 1000},
                          {"taxa", 500}, {"liquido", 8500}}));  // every deduction: 10000 − 1000 − 500 = 8500
  // A month of 13 and a de value that is not a date are both rejected with 422 rather than
  // ignored.
  EXPECT_EQ(pedir("GET", "/pedidos/resumo?ano=2026&mes=13").status, 422);
  EXPECT_EQ(pedir("GET", "/pedidos/?de=ontem").status, 422);
  // A session with no orders returns an empty list and zero totals, not 404.
  auto doEnsaio = pedir("GET", "/pedidos/ensaio/99").corpo;
  EXPECT_TRUE(doEnsaio.at("pedidos").empty());
  EXPECT_EQ(doEnsaio.at("bruto"), 0);
}

}  // namespace
}  // namespace teste
