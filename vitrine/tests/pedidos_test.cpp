// Orders over HTTP: what the buyer may send, payments and their notices, the feed, refunds and delivery.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "galeria_em_teste.hpp"
#include "vendas/pagamentos.hpp"
#include "processo_vitrine.hpp"
#include "vendas/valores_pedido.hpp"

namespace estudix::vitrine::teste {
namespace {

// Runs every subtotal twice, once per fee payer. When the buyer pays the fee, the fee is added to
// the total and the payout is subtotal − discount − commission. When the studio pays, the fee
// comes out of the payout instead. Zero and uneven amounts such as 99 and 3333 check that the
// parts still add up to the cent.
TEST(ValoresPedido, AsPartesSomamExatamenteComQualquerPagadorDaTaxa) {
  for (bool taxaCliente : {false, true}) {
    for (std::int64_t subtotal : {0, 1, 99, 1500, 3333, 1234567}) {
      auto v = calcularValores(subtotal, 0, RegrasVenda{1000, 499, taxaCliente});
      SCOPED_TRACE(std::to_string(subtotal) + (taxaCliente ? " comprador" : " estúdio"));
      EXPECT_GE(v.repasse, 0);
      EXPECT_EQ(v.total, subtotal - v.desconto + (taxaCliente ? v.taxa : 0));
      EXPECT_EQ(v.repasse, taxaCliente ? subtotal - v.desconto - v.comissao : v.total - v.comissao - v.taxa);
    }
  }
  // Fixed case with the studio paying: total stays at the subtotal 10000, and the payout is 10000
  // − 1000 − 500 = 8500.
  auto v = calcularValores(10000, 0, RegrasVenda{1000, 500, false});
  EXPECT_EQ(std::tuple(v.total, v.comissao, v.taxa, v.repasse), std::tuple(10000, 1000, 500, 8500));
}

// Each test gets its own server process with a studio account and an anonymous client for the
// buyer's public routes. vitrine_ is declared first so it is built before estudio_ and publico_,
// which both use it.
class Pedidos : public ::testing::Test {
 protected:
  // The options go to the server command line; PedidosConferidos passes its extra flags through
  // here.
  explicit Pedidos(std::vector<std::string> opcoes = {})
      : vitrine_(std::move(opcoes)), estudio_(vitrine_, "estudio@exemplo.test"), publico_(vitrine_.servidor.cliente()) {}

  // Must run before pedir, which needs slug_. The slug is whatever follows the last '/' of the
  // public link. ids_ is refilled in the order the gallery detail lists the photos, and the tests
  // assume ids_[i] names fotos_[i].
  std::string publicar(const std::string& modo, int fotos = 4) {
    auto galeria = estudio_.criarGaleria();
    fotos_ = fotosDeTeste(fotos);
    auto registro = estudio_.publicar(galeria, fotos_, modo);
    galeriaId_ = galeria;
    std::string link = registro.at("link_publico");
    slug_ = link.substr(link.rfind('/') + 1);
    auto detalhe = estudio_.cliente().Get("/api/v1/galerias/" + std::to_string(galeria), estudio_.autorizacao());
    ids_.clear();
    auto lida = Json::parse(detalhe->body);
    for (const auto& foto : lida.at("fotos")) ids_.push_back(foto.at("id"));
    return slug_;
  }

  // merge_patch overwrites any nome, email or telefone already in corpo, so every call buys as the
  // same buyer. A missing response throws, so callers may dereference the result without checking
  // it.
  httplib::Result pedir(const std::string& rota, Json corpo) {
    corpo.merge_patch(Json{{"nome", "Bia Souza"}, {"email", "bia@exemplo.test"}, {"telefone", "(11) 98765-4321"}});
    auto r = publico_.Post("/g/" + slug_ + rota, corpo.dump(), "application/json");
    if (!r) throw std::runtime_error("sem resposta: " + httplib::to_string(r.error()));
    return r;
  }

  // Decides the charge on the simulated checkout page, as the buyer's click does.
  void decidir(const Json& pedido, const std::string& decisao, int vezes = 1) {
    // Keeps only the path from /pagamento-simulado/ up to the query string, so the form is posted
    // to this test's server. The repetir count lets tests send the notice twice (2) or not at all
    // (0).
    std::string pagamento = pedido.at("pagamento");
    auto caminho = pagamento.substr(pagamento.find("/pagamento-simulado/"));
    caminho = caminho.substr(0, caminho.find('?'));
    auto r = publico_.Post(caminho, "decisao=" + decisao + "&repetir=" + std::to_string(vezes),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 303);
  }

  // Reads one feed page from position desde. The page has pedidos, ate and mais, the last two
  // being used for paging further down.
  Json feed(ContaEmTeste& conta, int desde = 0) {
    auto r = conta.cliente().Get("/api/v1/pedidos?desde=" + std::to_string(desde), conta.autorizacao());
    EXPECT_EQ(r->status, 200) << r->body;
    return Json::parse(r->body);
  }

  // Only the path from /pedido/ on is kept, so the delivery page can be fetched with the anonymous
  // client.
  std::string caminhoEntrega(const Json& pedido) {
    std::string url = pedido.at("entrega");
    return url.substr(url.find("/pedido/"));
  }

  VitrineEmTeste vitrine_;
  ContaEmTeste estudio_;
  httplib::Client publico_;
  std::vector<FotoDeTeste> fotos_;
  // Photo ids as read from the gallery detail; they are cleared on each publicar.
  std::vector<std::int64_t> ids_;
  std::int64_t galeriaId_ = 0;
  std::string slug_;
};

// The browser sends its own price and total of 1, and repeats ids_[1]. The server ignores both:
// the duplicate counts once and the price comes from the gallery, giving 2 × 1500. Before payment
// the delivery page returns 404 and the feed is empty.
TEST_F(Pedidos, CompraAvulsaCobraOPrecoDaGaleriaEAvisoRepetidoValeUmaVez) {
  publicar("avulso");
  auto r = pedir("/pedidos", Json{{"fotos", {ids_[0], ids_[1], ids_[1]}}, {"preco", 1}, {"total", 1}});
  ASSERT_EQ(r->status, 201) << r->body;
  auto pedido = Json::parse(r->body);
  EXPECT_EQ(pedido.at("total"), 3000);  // 2 × 1500, whatever the browser said
  EXPECT_EQ(publico_.Get(caminhoEntrega(pedido))->status, 404);  // not paid yet
  EXPECT_TRUE(feed(estudio_).at("pedidos").empty());

  // Approving with the notice sent twice must still give a single order at seq 1.
  decidir(pedido, "aprovada", 2);
  auto lista = feed(estudio_)["pedidos"];
  ASSERT_EQ(lista.size(), 1u);
  const auto& p = lista[0];
  EXPECT_EQ(p.at("status"), "pago");
  EXPECT_EQ(p.at("seq"), 1);
  // The phone sent as "(11) 98765-4321" reaches the feed as its digits only.
  EXPECT_EQ(p.at("comprador_whatsapp"), "11987654321");
  EXPECT_EQ(p.at("itens").size(), 2u);
  // The same identity as the studio-pays case of the first test: subtotal − discount − commission
  // − payout equals the fee.
  EXPECT_EQ(p.at("subtotal").get<int>() - p.at("desconto").get<int>() - p.at("comissao").get<int>() -
                p.at("repasse").get<int>(),
            p.at("taxa").get<int>());
  EXPECT_EQ(p.at("itens")[0].at("foto_id"), fotos_[0].fotoId);

  auto entrega = publico_.Get(caminhoEntrega(pedido));
  ASSERT_EQ(entrega->status, 200);
  // The receipt: the order, each photo with its price, the total charged and whom to ask.
  for (const std::string trecho : {"Pedido #" + pedido.at("numero").get<std::string>(), std::string("IMG_1.jpg"),
                                   std::string("R$ 15,00"), std::string("<dd class=\"total\">R$ 30,00</dd>"),
                                   std::string("pago em "), std::string("Algum problema com o pedido")}) {
    EXPECT_NE(entrega->body.find(trecho), std::string::npos) << trecho;
  }
  // ids_[1] was bought, so its original bytes come back. ids_[2] was not bought and gives 404
  // below.
  auto arquivo = publico_.Get(caminhoEntrega(pedido) + "/fotos/" + std::to_string(ids_[1]));
  ASSERT_EQ(arquivo->status, 200);
  EXPECT_EQ(arquivo->body, fotos_[1].original);
  EXPECT_EQ(arquivo->get_header_value("Cache-Control"), "private, no-store");  // a refund stops it at once
  EXPECT_EQ(publico_.Get(caminhoEntrega(pedido) + "/fotos/" + std::to_string(ids_[2]))->status, 404);
}

// A platform that re-checks its open charges every second, as every process does on a longer timer.
class PedidosConferidos : public Pedidos {
 protected:
  // A one-second interval lets the test see the background check within its polling window.
  PedidosConferidos() : Pedidos({"--conferir-cobrancas", "1"}) {}
};

// Approval with no notice leaves the order to the background check alone. The test polls up to 100
// × 100 ms = 10 s for it to appear. It then waits 1.5 s, longer than one check interval, to show a
// later pass creates no second order.
TEST_F(PedidosConferidos, AprovacaoSemAvisoViraPedidoPagoUmaVezSo) {
  publicar("avulso");
  auto pedido = Json::parse(pedir("/pedidos", Json{{"fotos", {ids_[0]}}})->body);
  decidir(pedido, "aprovada", 0);  // approved at the provider, its notice lost on the way
  Json lista;
  for (int i = 0; i < 100; ++i) {
    lista = feed(estudio_)["pedidos"];
    if (!lista.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(lista.size(), 1u) << "a cobrança aprovada ficou sem pedido pago";
  EXPECT_EQ(lista[0].at("status"), "pago");
  EXPECT_EQ(lista[0].at("seq"), 1);
  EXPECT_EQ(publico_.Get(caminhoEntrega(pedido))->status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // later passes change nothing
  EXPECT_EQ(feed(estudio_)["pedidos"].size(), 1u);
}

// The gallery has two photos and only the first is bought. Republishing with one other photo drops
// both from the gallery.
TEST_F(Pedidos, FotoCompradaContinuaBaixandoDepoisDeOutraVersao) {
  publicar("avulso", 2);
  auto pedido = Json::parse(pedir("/pedidos", Json{{"fotos", {ids_[0]}}})->body);
  decidir(pedido, "aprovada");
  estudio_.publicar(galeriaId_, fotosDeTeste(1, 60));  // the bought photo leaves the gallery
  // Once the background sweep took the replaced version's files, the photo nobody bought is gone.
  const auto hash = sha256(fotos_[1].original);
  // Stored files live under arquivos/<first 2 hex chars>/<next 2>/<full SHA-256 of the content>.
  const auto outra = vitrine_.pasta.caminho() / "arquivos" / hash.substr(0, 2) / hash.substr(2, 2) / hash;
  // Waits at most 100 × 50 ms = 5 s for the sweep, and stops early as soon as the file is gone.
  for (int i = 0; i < 100 && std::filesystem::exists(outra); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(outra));
  auto arquivo = publico_.Get(caminhoEntrega(pedido) + "/fotos/" + std::to_string(ids_[0]));
  ASSERT_TRUE(arquivo);
  EXPECT_EQ(arquivo->status, 200);
  EXPECT_EQ(arquivo->body, fotos_[0].original);
}

// Takes the 36 characters starting at "sim_" in the payment URL as the charge id. It then posts
// the notice with three bad signatures: none, a 64-character filler, and one made by assinar with
// another secret. Each must get 401, and no order may appear.
TEST_F(Pedidos, AvisosSemAssinaturaOuAdulteradosSaoRecusados) {
  publicar("avulso");
  auto pedido = Json::parse(pedir("/pedidos", Json{{"fotos", {ids_[0]}}})->body);
  std::string pagamento = pedido.at("pagamento");
  auto cobranca = pagamento.substr(pagamento.find("sim_"), 36);
  const std::string corpo = Json{{"cobranca", cobranca}}.dump();
  for (const std::string& assinatura : {std::string{}, std::string(64, '0'), assinar("outro segredo", corpo)}) {
    auto r = publico_.Post("/api/v1/pagamentos/notificacoes", {{"X-Assinatura", assinatura}}, corpo, "application/json");
    esperarErro(r, 401, "assinatura_invalida");
  }
  EXPECT_TRUE(feed(estudio_).at("pedidos").empty());
}

// After a decline, a later approval of the same charge changes nothing, so the feed stays empty.
TEST_F(Pedidos, RecusaDoPagamentoNaoChegaAoDesktop) {
  publicar("avulso");
  auto pedido = Json::parse(pedir("/pedidos", Json{{"fotos", {ids_[0]}}})->body);
  decidir(pedido, "recusada");
  decidir(pedido, "aprovada");  // a decided charge stays decided
  EXPECT_TRUE(feed(estudio_).at("pedidos").empty());
}

// The package covers 3 photos and each extra costs 2000. Four included photos, or one photo both
// included and extra, give 422. The per-photo route in a package gallery gives 409.
TEST_F(Pedidos, SelecaoDoPacoteCobraSoAsExtrasEUmaVezPorGaleria) {
  publicar("pacote", 5);
  auto valores = estudio_.cliente().Put("/api/v1/galerias/" + std::to_string(galeriaId_) + "/valores",
                                        estudio_.autorizacao(),
                                        Json{{"modo_venda", "pacote"}, {"fotos_incluidas", 3},
                                             {"preco_pacote_centavos", 80000}, {"preco_foto_extra_centavos", 2000}}
                                            .dump(),
                                        "application/json");
  ASSERT_EQ(valores->status, 200) << valores->body;
  esperarErro(pedir("/selecao", Json{{"incluidas", {ids_[0], ids_[1], ids_[2], ids_[3]}}}), 422, "campo_invalido");
  esperarErro(pedir("/selecao", Json{{"incluidas", {ids_[0]}}, {"extras", {ids_[0]}}}), 422, "campo_invalido");
  esperarErro(pedir("/pedidos", Json{{"fotos", {ids_[0]}}}), 409, "modo_diferente");

  // Three included photos plus one extra cost only the extra, 2000; the package price is not
  // charged here. A second selection is refused while the first is still unpaid.
  auto r = pedir("/selecao", Json{{"incluidas", {ids_[0], ids_[1], ids_[2]}}, {"extras", {ids_[3]}}});
  ASSERT_EQ(r->status, 201) << r->body;
  auto pedido = Json::parse(r->body);
  EXPECT_EQ(pedido.at("total"), 2000);
  esperarErro(pedir("/selecao", Json{{"incluidas", {ids_[4]}}}), 409, "selecao_feita");

  decidir(pedido, "aprovada");
  auto p = feed(estudio_).at("pedidos").at(0);
  EXPECT_EQ(p.at("subtotal"), 2000);
  int incluidas = 0;
  for (const auto& item : p.at("itens")) incluidas += item.at("incluida").get<bool>() ? 1 : 0;
  EXPECT_EQ(incluidas, 3);
}

// With no extras the total is 0, so the order is paid at once with no payment link, and both total
// and payout are 0.
TEST_F(Pedidos, SelecaoSemExtrasEPagaNaHoraComValorZero) {
  publicar("pacote");
  auto pedido = Json::parse(pedir("/selecao", Json{{"incluidas", {ids_[0], ids_[1]}}})->body);
  EXPECT_EQ(pedido.at("status"), "pago");
  EXPECT_TRUE(pedido.at("pagamento").is_null());
  auto p = feed(estudio_).at("pedidos").at(0);
  EXPECT_EQ(std::tuple(p.at("total").get<int>(), p.at("repasse").get<int>()), std::tuple(0, 0));
}

TEST_F(Pedidos, AnonimizarCompradorMantemValoresEPosicoesDoFeed) {
  publicar("avulso");
  for (int i = 0; i < 2; ++i) decidir(Json::parse(pedir("/pedidos", Json{{"fotos", {ids_[i]}}})->body), "aprovada");
  // This order is posted directly, because pedir would overwrite the name and e-mail with Bia's;
  // it also sends no phone.
  auto outro = publico_.Post("/g/" + slug_ + "/pedidos",
                             Json{{"fotos", {ids_[2]}}, {"nome", "Caio Lima"}, {"email", "caio@exemplo.test"}}.dump(),
                             "application/json");
  decidir(Json::parse(outro->body), "aprovada");
  const Json antes = feed(estudio_).at("pedidos");
  ASSERT_EQ(antes.size(), 3u);

  auto consultar = [&](ContaEmTeste& conta, const std::string& email) {
    auto r = conta.cliente().Post("/api/v1/compradores/consultar", conta.autorizacao(), Json{{"email", email}}.dump(),
                                  "application/json");
    EXPECT_EQ(r->status, 200) << r->body;
    return Json::parse(r->body).at("pedidos");
  };
  // The e-mail in any case; only this account's orders.
  EXPECT_EQ(consultar(estudio_, "BIA@exemplo.test").size(), 2u);
  ContaEmTeste outra(vitrine_, "outro@exemplo.test");
  EXPECT_TRUE(consultar(outra, "bia@exemplo.test").empty());
  auto alheia = outra.cliente().Post("/api/v1/compradores/anonimizar", outra.autorizacao(),
                                     Json{{"email", "bia@exemplo.test"}}.dump(), "application/json");
  EXPECT_EQ(Json::parse(alheia->body).at("anonimizados"), 0);
  // The request carries no authorization header, so it must get 401.
  esperarErro(estudio_.cliente().Post("/api/v1/compradores/anonimizar", "{\"email\":\"bia@exemplo.test\"}",
                                      "application/json"),
              401, "nao_autenticado");

  auto r = estudio_.cliente().Post("/api/v1/compradores/anonimizar", estudio_.autorizacao(),
                                   Json{{"email", "bia@exemplo.test"}}.dump(), "application/json");
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(Json::parse(r->body).at("anonimizados"), 2);

  const Json depois = feed(estudio_).at("pedidos");
  ASSERT_EQ(depois.size(), antes.size());
  std::int64_t somaAntes = 0, somaDepois = 0;
  // Compares position by position: anonymizing must not reorder, add or renumber feed entries, and
  // the amounts and items stay the same. Only Bia's buyer fields change.
  for (size_t i = 0; i < antes.size(); ++i) {
    for (const char* campo : {"id", "seq", "status", "subtotal", "desconto", "comissao", "taxa", "repasse", "total",
                              "pago_em", "itens"})
      EXPECT_EQ(depois[i].at(campo), antes[i].at(campo)) << campo;
    somaAntes += antes[i].at("repasse").get<std::int64_t>();
    somaDepois += depois[i].at("repasse").get<std::int64_t>();
    const bool daBia = antes[i].at("comprador_email") == "bia@exemplo.test";
    EXPECT_EQ(depois[i].at("comprador_nome"), daBia ? "Comprador removido" : antes[i].at("comprador_nome"));
    EXPECT_EQ(depois[i].at("comprador_email"), daBia ? "" : antes[i].at("comprador_email"));
    if (daBia) EXPECT_TRUE(depois[i].at("comprador_whatsapp").is_null());
  }
  EXPECT_EQ(somaDepois, somaAntes);
  EXPECT_TRUE(consultar(estudio_, "bia@exemplo.test").empty());
}

// Another account sees an empty feed, and its refund request is answered as if the order did not
// exist.
TEST_F(Pedidos, EstornoParaAsBaixasEVoltaNoFeedComNovaPosicao) {
  publicar("avulso");
  auto pedido = Json::parse(pedir("/pedidos", Json{{"fotos", {ids_[0]}}})->body);
  decidir(pedido, "aprovada");
  const auto id = feed(estudio_).at("pedidos").at(0).at("id").get<std::int64_t>();

  ContaEmTeste outra(vitrine_, "outro@exemplo.test");
  EXPECT_TRUE(feed(outra).at("pedidos").empty());
  esperarErro(outra.cliente().Post("/api/v1/pedidos/" + std::to_string(id) + "/estornar", outra.autorizacao(), "{}",
                                   "application/json"),
              404, "pedido_nao_encontrado");

  auto estorno = estudio_.cliente().Post("/api/v1/pedidos/" + std::to_string(id) + "/estornar",
                                         estudio_.autorizacao(), "{}", "application/json");
  ASSERT_EQ(estorno->status, 200) << estorno->body;
  // After the refund, both the delivery page and its files answer 410.
  EXPECT_EQ(publico_.Get(caminhoEntrega(pedido))->status, 410);
  EXPECT_EQ(publico_.Get(caminhoEntrega(pedido) + "/fotos/" + std::to_string(ids_[0]))->status, 410);
  // Reading from position 1 returns only the refunded order. The refund gave it the new seq 2, so
  // ate is 2.
  auto depois = feed(estudio_, 1);
  ASSERT_EQ(depois.at("pedidos").size(), 1u);
  EXPECT_EQ(depois.at("pedidos")[0].at("status"), "estornado");
  EXPECT_EQ(depois.at("ate"), 2);
  // A refunded order cannot be refunded again.
  esperarErro(estudio_.cliente().Post("/api/v1/pedidos/" + std::to_string(id) + "/estornar", estudio_.autorizacao(),
                                      "{}", "application/json"),
              409, "nao_estornavel");
}

// The command writes 5 paid orders and 2 refunds straight into this server's data folder. Pages of
// 2 are read by following ate until mais is false. Each order shows only at its latest seq, so 5
// distinct seqs are seen and the last one is 7.
TEST_F(Pedidos, FeedPaginaPelaSequenciaSemPerderNemRepetir) {
  publicar("avulso");
  auto saida = executarVitrine({"simular-pedidos", "--dados", vitrine_.pasta.caminho().string(), "--email",
                                "estudio@exemplo.test", "--quantidade", "5", "--estornar", "2"});
  ASSERT_EQ(saida.codigo, 0) << saida.erro;
  std::set<std::int64_t> vistos;
  int desde = 0, paginas = 0;
  for (bool mais = true; mais; ++paginas) {
    auto r = estudio_.cliente().Get("/api/v1/pedidos?limite=2&desde=" + std::to_string(desde), estudio_.autorizacao());
    auto pagina = Json::parse(r->body);
    for (const auto& p : pagina.at("pedidos")) vistos.insert(p.at("seq").get<std::int64_t>());
    desde = pagina.at("ate");
    mais = pagina.at("mais");
  }
  EXPECT_EQ(desde, 7);  // 5 payments and 2 refunds
  EXPECT_EQ(vistos.size(), 5u);  // the refunded two moved to positions 6 and 7
  // A page limit of 0 is rejected.
  esperarErro(estudio_.cliente().Get("/api/v1/pedidos?limite=0", estudio_.autorizacao()), 422, "campo_invalido");
}

}  // namespace
}  // namespace estudix::vitrine::teste
