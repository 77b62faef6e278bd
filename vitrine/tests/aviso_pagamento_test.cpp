// A payment approved after its package choice expired, replayed on a pinned clock: the charge must end in a
// paid order or in a refund recorded here and asked of the provider, never in money taken with no order.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "banco/esquema.hpp"
#include "processo_vitrine.hpp"
#include "vendas/aviso_pagamento.hpp"

namespace estudix::vitrine {
namespace {

// A provider whose charges the test decides; its refund can fail a given number of times.
class ProvedorDeTeste : public ProvedorPagamento {
 public:
  std::string criarCobranca(std::int64_t) override { return "c" + std::to_string(estados.size() + 1); }
  std::string enderecoPagamento(const std::string& cobranca, const std::string&) override { return cobranca; }
  std::optional<std::string> estado(const std::string& cobranca) override {
    auto item = estados.find(cobranca);
    return item == estados.end() ? std::nullopt : std::optional(item->second);
  }
  void estornar(const std::string& cobranca) override {
    ++pedidosDeEstorno;
    if (falhasDeEstorno > 0) {
      --falhasDeEstorno;
      throw std::runtime_error("provedor fora do ar");
    }
    if (estados[cobranca] == "aprovada") estados[cobranca] = "estornada";
  }
  bool assinaturaValida(std::string_view, std::string_view) override { return true; }

  std::map<std::string, std::string> estados;
  int falhasDeEstorno = 0;
  int pedidosDeEstorno = 0;
};

constexpr std::int64_t kT0 = 1'780'000'000;  // the pinned start of the replay
constexpr std::int64_t kMinuto = 60;

class AvisoPagamento : public ::testing::Test {
 protected:
  AvisoPagamento() : banco_(pasta_.caminho() / "vitrine.db", migracoesDaVitrine()), pedidos_(banco_, RegrasVenda{}) {
    banco_.transacao([&](banco::Conexao& c) {
      c.preparar("INSERT INTO contas (id, nome, email, senha_hash, criado_em) VALUES (1, 'Estúdio', 'e@x.test', '', '')")
          .executar();
      c.preparar("INSERT INTO galerias (id, conta_id, slug, criada_em) VALUES (1, 1, 'g', 0)").executar();
      c.preparar("INSERT INTO versoes (id, galeria_id, numero, estado, dados, computador_id, computador, criada_em) "
                 "VALUES (1, 1, 1, 'confirmada', '{}', 'pc', 'pc', 0)")
          .executar();
      c.preparar("INSERT INTO fotos_versao (id, versao_id, ordem, foto_id, nome_arquivo, prova_sha256, prova_bytes, "
                 "original_sha256, original_bytes) VALUES (1, 1, 1, 1, 'a.jpg', 'p', 1, 'o', 1)")
          .executar();
    });
    galeria_.id = 1;
    galeria_.contaId = 1;
    galeria_.dados = http::Json{{"modo_venda", "pacote"}};
  }

  // A choice with one paid extra, its charge opened and left pending.
  std::string selecionar(std::int64_t agora) {
    auto novo = pedidos_.criar(galeria_, {{1, false}}, 2000, Comprador{"Bia", "bia@x.test", std::nullopt}, agora);
    auto cobranca = provedor_.criarCobranca(novo.total);
    provedor_.estados[cobranca] = "pendente";
    pedidos_.ligarCobranca(novo.id, cobranca);
    return cobranca;
  }

  CobrancaAplicada aprovar(const std::string& cobranca, std::int64_t agora) {
    provedor_.estados[cobranca] = "aprovada";
    return avisar(cobranca, agora);
  }

  CobrancaAplicada avisar(const std::string& cobranca, std::int64_t agora) {
    return aplicarAvisoPagamento(pedidos_, provedor_, registro_, cobranca, agora);
  }

  http::Json pedidoDoFeed(std::int64_t id) {
    const auto feed = pedidos_.feed(1, 0, 100);
    for (const auto& p : feed.at("pedidos"))
      if (p.at("id") == id) return p;
    return nullptr;
  }

  teste::PastaTemporaria pasta_;
  banco::Banco banco_;
  Pedidos pedidos_;
  ProvedorDeTeste provedor_;
  Registro registro_;
  Galeria galeria_;
};

TEST_F(AvisoPagamento, PagamentoAtrasadoComSelecaoTomadaEEstornadoDosDoisLados) {
  auto primeira = selecionar(kT0);                    // buyer 1 chooses and leaves the checkout
  auto segunda = selecionar(kT0 + 61 * kMinuto);      // buyer 1's choice expired: buyer 2 chooses
  EXPECT_EQ(aprovar(segunda, kT0 + 62 * kMinuto).status, "pago");

  provedor_.falhasDeEstorno = 1;  // the first refund call fails: the order is refunded here all the same
  auto tardia = aprovar(primeira, kT0 + 63 * kMinuto);
  EXPECT_TRUE(tardia.alterado);
  EXPECT_EQ(tardia.status, "estornado");
  EXPECT_EQ(provedor_.estados[primeira], "aprovada");

  auto repetida = avisar(primeira, kT0 + 70 * kMinuto);  // the next notice asks the refund again
  EXPECT_FALSE(repetida.alterado);
  EXPECT_EQ(provedor_.estados[primeira], "estornada");
  EXPECT_FALSE(avisar(primeira, kT0 + 71 * kMinuto).estornarNoProvedor);  // and then stops
  EXPECT_EQ(provedor_.pedidosDeEstorno, 2);

  auto registro1 = pedidoDoFeed(1);
  ASSERT_FALSE(registro1.is_null()) << "o desktop precisa receber o estorno";
  EXPECT_EQ(registro1.at("status"), "estornado");
  EXPECT_EQ(registro1.at("motivo_estorno"), kMotivoSelecaoJaFeita);
  EXPECT_EQ(pedidoDoFeed(2).at("status"), "pago");
  EXPECT_TRUE(pedidos_.selecaoFeita(1, kT0 + 72 * kMinuto));
}

TEST_F(AvisoPagamento, PagamentoAtrasadoComSelecaoLivreViraPedidoPago) {
  auto primeira = selecionar(kT0);
  auto tardia = aprovar(primeira, kT0 + 90 * kMinuto);
  EXPECT_EQ(tardia.status, "pago");
  EXPECT_FALSE(tardia.estornarNoProvedor);
  EXPECT_EQ(provedor_.pedidosDeEstorno, 0);
  EXPECT_TRUE(pedidos_.selecaoFeita(1, kT0 + 91 * kMinuto));
  // Now the gallery's choice is held: a new one is refused until this one is refunded.
  EXPECT_THROW(selecionar(kT0 + 92 * kMinuto), http::ErroHttp);
}

TEST_F(AvisoPagamento, SelecaoEstornadaNaoBloqueiaAProxima) {
  auto primeira = selecionar(kT0);
  aprovar(primeira, kT0 + kMinuto);
  provedor_.estados[primeira] = "estornada";  // the studio refunds it
  EXPECT_EQ(avisar(primeira, kT0 + 2 * kMinuto).status, "estornado");
  EXPECT_FALSE(pedidos_.selecaoFeita(1, kT0 + 3 * kMinuto));
  auto segunda = selecionar(kT0 + 3 * kMinuto);
  EXPECT_EQ(aprovar(segunda, kT0 + 4 * kMinuto).status, "pago");
  EXPECT_TRUE(pedidoDoFeed(1).at("motivo_estorno").is_null());
}

}  // namespace
}  // namespace estudix::vitrine
