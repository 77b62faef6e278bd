// The buyer's HTML pages (cart, package choice, checkout form) and the photographer's panel, over real HTTP.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "galeria_em_teste.hpp"
#include "navegador_em_teste.hpp"
#include "processo_vitrine.hpp"

namespace estudix::vitrine::teste {
namespace {

// Every test gets a fresh server and data folder; publicar must run before carrinho or the helpers
// below, since it fills galeriaId_, slug_ and ids_.
class VendasPelasPaginas : public ::testing::Test {
 protected:
  // estudio_ is declared after vitrine_, so the server already exists when the account is created
  // on it.
  VendasPelasPaginas() : estudio_(vitrine_, "estudio@exemplo.test") {}

  // Publishes a gallery of `fotos` photos and reads its slug and live photo ids.
  void publicar(const std::string& modo, int fotos = 4) {
    galeriaId_ = estudio_.criarGaleria();
    std::string link = estudio_.publicar(galeriaId_, fotosDeTeste(fotos), modo).at("link_publico");
    // The slug is the last path segment of the public link.
    slug_ = link.substr(link.rfind('/') + 1);
    // The photo ids are read back from the gallery detail because carts and forms name the
    // server's ids, not positions.
    auto detalhe = Json::parse(estudio_.cliente().Get("/api/v1/galerias/" + std::to_string(galeriaId_), estudio_.autorizacao())->body);
    // Cleared so a second publication in one test does not append to the previous ids.
    ids_.clear();
    for (const auto& foto : detalhe.at("fotos")) ids_.push_back(foto.at("id"));
  }

  // Switches the gallery to package selling: `incluidas` photos for R$ 800,00 (80000 cents), and a
  // missing extra price is sent as JSON null.
  void valoresDoPacote(int incluidas, std::optional<int> extra) {
    Json valores{{"modo_venda", "pacote"}, {"fotos_incluidas", incluidas}, {"preco_pacote_centavos", 80000},
                 {"preco_foto_extra_centavos", extra ? Json(*extra) : Json(nullptr)}};
    auto r = estudio_.cliente().Put("/api/v1/galerias/" + std::to_string(galeriaId_) + "/valores", estudio_.autorizacao(),
                                    valores.dump(), "application/json");
    ASSERT_EQ(r->status, 200) << r->body;
  }

  // Positions index ids_ and must be below the number of photos published; repeats are kept, so
  // {0, 2, 2} gives "fotos=<id0>,<id2>,<id2>".
  std::string carrinho(std::initializer_list<size_t> posicoes) {
    std::string lista;
    for (auto p : posicoes) lista += (lista.empty() ? "" : ",") + std::to_string(ids_[p]);
    return "/g/" + slug_ + "/carrinho?fotos=" + lista;
  }

  // Valid buyer data; tests replace single fields to provoke errors.
  static httplib::Params dadosDoComprador(const std::string& fotos) {
    return {{"fotos", fotos}, {"nome", "Bia Souza"}, {"email", "bia@exemplo.test"}, {"telefone", "(11) 98765-4321"}};
  }

  // Approves the charge a checkout redirect points to, as the buyer's click does; the delivery path it returns to.
  std::string aprovar(const std::string& pagamento) {
    // Drops scheme and host so the path is posted through the test server's own client.
    auto caminho = pagamento.substr(pagamento.find("/pagamento-simulado/"));
    // The return path is /pedido/<hex>: only its slashes are encoded.
    auto retorno = std::regex_replace(caminho.substr(caminho.find("retorno=") + 8), std::regex("%2[Ff]"), "/");
    // Posting to the path without its query string with decisao=aprovada approves the charge; the
    // answer must be 303.
    auto r = vitrine_.servidor.cliente().Post(caminho.substr(0, caminho.find('?')),
                                               "decisao=aprovada&retorno=" + retorno,
                                               "application/x-www-form-urlencoded");
    EXPECT_EQ(r->status, 303);
    return retorno;
  }

  Json feed() {
    return Json::parse(estudio_.cliente().Get("/api/v1/pedidos", estudio_.autorizacao())->body).at("pedidos");
  }

  // The login page is opened before its form is sent, the same order every test here keeps before
  // a post.
  void entrarNoPainel(NavegadorEmTeste& navegador, const std::string& email) {
    navegador.abrir("/entrar");
    auto r = navegador.enviar("/entrar", {{"email", email}, {"senha", "senha do estudio"}});
    ASSERT_EQ(r->status, 303) << r->body;
    // A successful login answers 303 straight to the panel.
    ASSERT_EQ(r->get_header_value("Location"), "/painel");
  }

  VitrineEmTeste vitrine_;
  ContaEmTeste estudio_;
  std::int64_t galeriaId_ = 0;
  std::string slug_;
  std::vector<std::int64_t> ids_;
};

// The panel's zone field: the account's zone shown, a wrong name refused beside the field (kept, escaped), a
// right one saved; and a form from elsewhere changes nothing.
TEST_F(VendasPelasPaginas, FusoHorarioPeloPainel) {
  NavegadorEmTeste fotografo(vitrine_.servidor);
  entrarNoPainel(fotografo, "estudio@exemplo.test");
  auto painel = fotografo.abrir("/painel");
  // A new account starts with America/Sao_Paulo shown in the field.
  EXPECT_TRUE(contem(painel->body, "id=\"fuso-horario\" name=\"fuso_horario\" value=\"America/Sao_Paulo\""));

  // A name with markup is refused with 422, and the page keeps the typed value escaped and marks
  // the field invalid.
  auto recusa = fotografo.enviar("/painel/fuso-horario", {{"fuso_horario", "Brasil/<b>Manaus</b>"}});
  ASSERT_EQ(recusa->status, 422);
  EXPECT_TRUE(contem(recusa->body, "Fuso horário desconhecido"));
  EXPECT_TRUE(contem(recusa->body, "value=\"Brasil/&lt;b&gt;Manaus&lt;/b&gt;\""));
  EXPECT_TRUE(contem(recusa->body, "aria-invalid=\"true\""));

  // A csrf field of 64 'a' replaces the token the form carries, and the server answers 403.
  EXPECT_EQ(fotografo.enviar("/painel/fuso-horario", {{"fuso_horario", "America/Cuiaba"}, {"csrf", std::string(64, 'a')}})->status, 403);
  auto salvo = fotografo.enviar("/painel/fuso-horario", {{"fuso_horario", "America/Cuiaba"}});
  ASSERT_EQ(salvo->status, 303);
  EXPECT_EQ(salvo->get_header_value("Location"), "/painel?aviso=fuso");
  painel = fotografo.abrir("/painel?aviso=fuso");
  EXPECT_TRUE(contem(painel->body, "Fuso horário salvo."));
  EXPECT_TRUE(contem(painel->body, "value=\"America/Cuiaba\""));
  // The saved zone is confirmed through the API as well as on the page.
  EXPECT_EQ(Json::parse(estudio_.cliente().Get("/api/v1/conta", estudio_.autorizacao())->body).at("fuso_horario"),
            "America/Cuiaba");
}

TEST_F(VendasPelasPaginas, CarrinhoAvulsoMostraEOCobraOsValoresDoServidor) {
  publicar("avulso");
  NavegadorEmTeste comprador(vitrine_.servidor);
  auto galeria = comprador.abrir("/g/" + slug_);
  EXPECT_TRUE(contem(galeria->body, "data-escolher=\"" + std::to_string(ids_[0]) + "\""));
  // 1500 cents is the per-photo price the page gives the script; the script itself is loaded from
  // /estatico, which the script-src 'self' policy allows.
  EXPECT_TRUE(contem(galeria->body, "data-preco=\"1500\""));
  EXPECT_TRUE(contem(galeria->body, "<script src=\"/estatico/galeria.js\""));
  EXPECT_TRUE(contem(galeria->get_header_value("Content-Security-Policy"), "script-src 'self'"));
  EXPECT_EQ(comprador.abrir("/estatico/galeria.js")->status, 200);

  // The repeated id counts once and the &total=1 sent by the client is ignored: two photos at 1500
  // cents give R$ 30,00.
  auto pagina = comprador.abrir(carrinho({0, 2, 2}) + "&total=1");
  ASSERT_EQ(pagina->status, 200);
  EXPECT_TRUE(contem(pagina->body, "<dd class=\"total\" id=\"total-pagar\">R$ 30,00</dd>")) << pagina->body;

  // Wrong fields come back with their messages and the values typed, escaped; nothing is ordered.
  auto campos = dadosDoComprador(std::to_string(ids_[0]) + "," + std::to_string(ids_[2]));
  // httplib::Params is a multimap, so each field is erased before the new value is added, or the
  // form would carry two values for it.
  campos.erase("nome");
  campos.emplace("nome", "<b>Bia</b>");
  campos.erase("email");
  campos.emplace("email", "bia@");
  campos.erase("telefone");
  campos.emplace("telefone", "9876");
  auto errado = comprador.enviar("/g/" + slug_ + "/carrinho", campos);
  // The refused form answers 422, shows each message and echoes the name escaped, never as markup.
  ASSERT_EQ(errado->status, 422);
  EXPECT_TRUE(contem(errado->body, "Informe um e-mail válido, como nome@exemplo.com."));
  EXPECT_TRUE(contem(errado->body, "Informe o telefone com DDD: 10 ou 11 dígitos."));
  EXPECT_TRUE(contem(errado->body, "&lt;b&gt;Bia&lt;/b&gt;"));
  EXPECT_FALSE(contem(errado->body, "<b>Bia</b>"));

  auto pedido = comprador.enviar("/g/" + slug_ + "/carrinho", dadosDoComprador(std::to_string(ids_[0]) + "," + std::to_string(ids_[2])));
  // A valid order answers 303 to the simulated payment page.
  ASSERT_EQ(pedido->status, 303) << pedido->body;
  auto pagamento = pedido->get_header_value("Location");
  ASSERT_TRUE(contem(pagamento, "/pagamento-simulado/sim_"));
  auto checkout = comprador.abrir(pagamento.substr(pagamento.find("/pagamento-simulado/")))->body;
  // The checkout page repeats the same total.
  EXPECT_TRUE(contem(checkout, "R$ 30,00"));
  EXPECT_TRUE(contem(checkout, "Esta é uma simulação: nenhum valor é cobrado"));
  const auto entrega = aprovar(pagamento);
  // The buyer's delivery link is a secret: it waits in the outbox for the buyer, never in the log.
  ASSERT_TRUE(contem(entrega, "/pedido/"));
  const auto caixa = vitrine_.servidor.conteudoDaCaixaDeSaida();
  EXPECT_TRUE(caixa.starts_with("Para: bia@exemplo.test\nAssunto: Seu pedido\n")) << caixa;
  // The outbox holds the delivery path without its query string.
  EXPECT_TRUE(contem(caixa, entrega.substr(0, entrega.find('?')))) << caixa;
  EXPECT_EQ(comprador.abrir(entrega)->status, 200);
  const auto registro = vitrine_.servidor.conteudoDoRegistro();
  // The 64 characters after "/pedido/" are the secret; the log must not contain them and shows the
  // path as "/pedido/…" instead.
  EXPECT_FALSE(contem(registro, entrega.substr(std::string("/pedido/").size(), 64))) << registro;
  EXPECT_TRUE(contem(registro, "GET /pedido/… 200")) << registro;
  auto lista = feed();
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].at("total"), 3000);
  // The phone is stored as digits only: "(11) 98765-4321" becomes "11987654321".
  EXPECT_EQ(lista[0].at("comprador_whatsapp"), "11987654321");
  EXPECT_EQ(lista[0].at("itens").size(), 2u);
}

TEST_F(VendasPelasPaginas, PacoteCobraSoAsExtrasERecusaUmaSegundaSelecao) {
  // Five photos with three included and R$ 20,00 per extra.
  publicar("pacote", 5);
  valoresDoPacote(3, 2000);
  NavegadorEmTeste primeiro(vitrine_.servidor), segundo(vitrine_.servidor);
  auto escolha = primeiro.abrir(carrinho({0, 1, 2, 3}));
  ASSERT_EQ(escolha->status, 200) << escolha->body;
  EXPECT_TRUE(contem(escolha->body, "<span id=\"contador-pacote\">3 de 3</span>"));
  // Four photos against three included leave one extra, so the page shows the counter full and 1 ×
  // 2000 cents, R$ 20,00, to pay.
  EXPECT_TRUE(contem(escolha->body, "<dd class=\"total\" id=\"total-pagar\">R$ 20,00</dd>"));
  ASSERT_EQ(segundo.abrir(carrinho({4}))->status, 200);  // opened before the first choice is confirmed

  auto confirmada = primeiro.enviar("/g/" + slug_ + "/carrinho", dadosDoComprador(std::to_string(ids_[0]) + "," +
                                                                         std::to_string(ids_[1]) + "," +
                                                                         std::to_string(ids_[2]) + "," +
                                                                         std::to_string(ids_[3])));
  ASSERT_EQ(confirmada->status, 303);
  aprovar(confirmada->get_header_value("Location"));
  // Once the first order is confirmed and approved, the cart the second browser opened earlier is
  // refused with 409.
  auto recusada = segundo.enviar("/g/" + slug_ + "/carrinho", dadosDoComprador(std::to_string(ids_[4])));
  EXPECT_EQ(recusada->status, 409);
  EXPECT_TRUE(contem(recusada->body, "A seleção desta galeria já foi feita"));
  auto galeria = segundo.abrir("/g/" + slug_);
  EXPECT_TRUE(contem(galeria->body, "id=\"aviso-selecao\""));
  // The gallery then shows the notice and no longer offers photos to choose.
  EXPECT_FALSE(contem(galeria->body, "data-escolher="));

  auto lista = feed();
  ASSERT_EQ(lista.size(), 1u);
  // The subtotal holds only the extra photo, not the package price.
  EXPECT_EQ(lista[0].at("subtotal"), 2000);
}

TEST_F(VendasPelasPaginas, PainelPedeLoginERecusaPedidoDeOutraConta) {
  publicar("avulso");
  NavegadorEmTeste comprador(vitrine_.servidor);
  comprador.abrir(carrinho({1}));
  auto pedido = comprador.enviar("/g/" + slug_ + "/carrinho", dadosDoComprador(std::to_string(ids_[1])));
  auto entrega = aprovar(pedido->get_header_value("Location"));
  const std::string numero = feed().at(0).at("numero");
  const std::string estornar = "/painel/pedidos/" + numero + "/estornar";

  NavegadorEmTeste anonimo(vitrine_.servidor);
  auto semLogin = anonimo.abrir("/painel");
  // Without a session the panel redirects to /entrar, and so does a post to a panel action.
  EXPECT_EQ(semLogin->status, 303);
  EXPECT_EQ(semLogin->get_header_value("Location"), "/entrar");
  anonimo.abrir("/entrar");
  EXPECT_EQ(anonimo.enviar(estornar, {})->get_header_value("Location"), "/entrar");
  auto senhaErrada = anonimo.enviar("/entrar", {{"email", "estudio@exemplo.test"}, {"senha", "errada-123"}});
  // A wrong password gets 401 with a message that does not say which field was wrong.
  EXPECT_EQ(senhaErrada->status, 401);
  EXPECT_TRUE(contem(senhaErrada->body, "E-mail ou senha incorretos"));

  ContaEmTeste outra(vitrine_, "outro@exemplo.test");
  NavegadorEmTeste intruso(vitrine_.servidor);
  entrarNoPainel(intruso, "outro@exemplo.test");
  // An order or gallery of another account is answered 404 to both GET and POST, as if it did not
  // exist.
  EXPECT_EQ(intruso.abrir(estornar)->status, 404);
  intruso.abrir("/painel");
  EXPECT_EQ(intruso.enviar(estornar, {})->status, 404);
  EXPECT_EQ(intruso.enviar("/painel/galerias/" + std::to_string(galeriaId_) + "/remover", {})->status, 404);
  // After the refused attempts the order is still paid and the delivery and gallery still open.
  EXPECT_EQ(feed().at(0).at("status"), "pago");
  EXPECT_EQ(comprador.abrir(entrega)->status, 200);
  EXPECT_EQ(comprador.abrir("/g/" + slug_)->status, 200);
}

TEST_F(VendasPelasPaginas, FormularioDizOUsoDosDadosEOPainelAnonimizaOComprador) {
  publicar("avulso");
  NavegadorEmTeste comprador(vitrine_.servidor);
  auto formulario = comprador.abrir(carrinho({0}));
  // The checkout form explains the use of the buyer's data and links to the privacy page.
  EXPECT_TRUE(contem(formulario->body, "id=\"uso-dados\""));
  EXPECT_TRUE(contem(formulario->body, "href=\"/privacidade\""));
  auto privacidade = comprador.abrir("/privacidade");
  EXPECT_EQ(privacidade->status, 200);
  EXPECT_TRUE(contem(privacidade->body, "LGPD"));
  auto pedido = comprador.enviar("/g/" + slug_ + "/carrinho", dadosDoComprador(std::to_string(ids_[0])));
  aprovar(pedido->get_header_value("Location"));
  const Json antes = feed().at(0);
  const std::string numero = antes.at("numero");

  NavegadorEmTeste fotografo(vitrine_.servidor);
  entrarNoPainel(fotografo, "estudio@exemplo.test");
  // The panel offers anonymizing this order through a button marked with its number.
  EXPECT_TRUE(contem(fotografo.abrir("/painel")->body, "data-anonimizar=\"" + numero + "\""));
  auto confirmacao = fotografo.abrir("/painel/pedidos/" + numero + "/anonimizar");
  EXPECT_TRUE(contem(confirmacao->body, "Anonimizar o comprador do pedido #" + numero + "?"));
  // A forged csrf token is refused with 403.
  EXPECT_EQ(fotografo.enviar("/painel/pedidos/" + numero + "/anonimizar", {{"csrf", std::string(64, 'a')}})->status, 403);
  auto feito = fotografo.enviar("/painel/pedidos/" + numero + "/anonimizar", {});
  EXPECT_EQ(feito->get_header_value("Location"), "/painel?aviso=anonimizado");

  const Json depois = feed().at(0);
  // The buyer's name is replaced while total and repasse stay as they were.
  EXPECT_EQ(depois.at("comprador_nome"), "Comprador removido");
  EXPECT_EQ(depois.at("total"), antes.at("total"));
  EXPECT_EQ(depois.at("repasse"), antes.at("repasse"));
  auto painel = fotografo.abrir("/painel")->body;
  EXPECT_FALSE(contem(painel, "bia@exemplo.test"));
  EXPECT_FALSE(contem(painel, "data-anonimizar=\"" + numero + "\""));
  // Once anonymized, the order is no longer offered, and its confirmation page answers 409.
  EXPECT_EQ(fotografo.abrir("/painel/pedidos/" + numero + "/anonimizar")->status, 409);
}

TEST_F(VendasPelasPaginas, EstornoNoPainelParaAEntregaEDesligarVendasTiraOCarrinho) {
  publicar("avulso");
  NavegadorEmTeste comprador(vitrine_.servidor);
  comprador.abrir(carrinho({0}));
  auto pedido = comprador.enviar("/g/" + slug_ + "/carrinho", dadosDoComprador(std::to_string(ids_[0])));
  auto entrega = aprovar(pedido->get_header_value("Location"));
  ASSERT_EQ(comprador.abrir(entrega)->status, 200);
  const std::string numero = feed().at(0).at("numero");

  NavegadorEmTeste fotografo(vitrine_.servidor);
  entrarNoPainel(fotografo, "estudio@exemplo.test");
  auto painel = fotografo.abrir("/painel");
  ASSERT_EQ(painel->status, 200);
  EXPECT_TRUE(contem(painel->body, "data-estornar=\"" + numero + "\""));
  // One photo at 1500 cents is shown as R$ 15,00 in the panel.
  EXPECT_TRUE(contem(painel->body, "R$ 15,00"));
  auto confirmacao = fotografo.abrir("/painel/pedidos/" + numero + "/estornar");
  EXPECT_TRUE(contem(confirmacao->body, "Estornar o pedido #" + numero + "?"));
  EXPECT_EQ(fotografo.enviar("/painel/pedidos/" + numero + "/estornar", {{"csrf", std::string(64, 'a')}})->status, 403);
  // The forged refund left the delivery reachable.
  EXPECT_EQ(comprador.abrir(entrega)->status, 200);

  auto estornado = fotografo.enviar("/painel/pedidos/" + numero + "/estornar", {});
  EXPECT_EQ(estornado->get_header_value("Location"), "/painel?aviso=estornado");
  // After the refund the delivery link answers 410 and the feed shows the order as refunded.
  EXPECT_EQ(comprador.abrir(entrega)->status, 410);
  EXPECT_EQ(feed().at(0).at("status"), "estornado");
  EXPECT_TRUE(contem(fotografo.abrir("/painel")->body, "<span class=\"selo estornado\">Estornado</span>"));

  // Turning sales off removes the photo choice from the gallery and makes a new order answer 409.
  fotografo.enviar("/painel/vendas", {{"ativas", "nao"}});
  EXPECT_TRUE(contem(fotografo.abrir("/painel")->body, "Vendas desativadas"));
  EXPECT_FALSE(contem(comprador.abrir("/g/" + slug_)->body, "data-escolher="));
  comprador.abrir(carrinho({1}));
  EXPECT_EQ(comprador.enviar("/g/" + slug_ + "/carrinho", dadosDoComprador(std::to_string(ids_[1])))->status, 409);

  // The confirmation page is opened before the removal is posted; afterwards the public gallery
  // answers 404.
  fotografo.abrir("/painel/galerias/" + std::to_string(galeriaId_) + "/remover");
  EXPECT_EQ(fotografo.enviar("/painel/galerias/" + std::to_string(galeriaId_) + "/remover", {})->status, 303);
  EXPECT_EQ(comprador.abrir("/g/" + slug_)->status, 404);

  fotografo.abrir("/painel");
  // After /sair the panel redirects again, so the session is over.
  fotografo.enviar("/sair", {});
  EXPECT_EQ(fotografo.abrir("/painel")->status, 303);
}

}  // namespace
}  // namespace estudix::vitrine::teste
