/*
 * Serves the cart page at /g/{20 hex}/carrinho. GET shows the chosen photos with the server's
 * prices and the buyer's form; POST checks that form and opens the order. Both handlers read the
 * photo list as comma-separated ids and pass the gallery through galeriaParaVenda. In package mode
 * they split the ids with dividirPacote and build the choice with escolhaDoPacote, otherwise with
 * escolhaAvulsa. preencher turns the choice into page values, and its hidden "fotos" field carries
 * the list back on POST. Any ErroHttp raised along the way becomes a notice page through
 * responderRecusa.
 */
#include "vendas/rotas_carrinho.hpp"

#include <charconv>

#include "comum/campos_json.hpp"
#include "web/formulario.hpp"
#include "web/html.hpp"
#include "servidor/rota_de_metodo.hpp"
#include "vendas/vendas.hpp"

namespace estudix::vitrine {

namespace {

using httplib::Request;
using httplib::Response;

constexpr const char* kMoldura = "base-galeria";
// Caps how many ids are read. Ids past the cap are dropped without an error.
constexpr std::size_t kMaxFotosNoCarrinho = 5000;

// "12,15,3" → ids in that order; anything that is not a list of numbers gives nothing.
std::vector<std::int64_t> idsDaLista(std::string_view lista) {
  // "12," gives [12], because the empty rest ends the loop. "12,,3" gives nothing, because the
  // empty middle part fails from_chars.
  std::vector<std::int64_t> ids;
  while (!lista.empty() && ids.size() < kMaxFotosNoCarrinho) {
    auto virgula = lista.find(',');
    auto parte = lista.substr(0, virgula);
    std::int64_t id = 0;
    auto [fim, erro] = std::from_chars(parte.data(), parte.data() + parte.size(), id);
    // Checking that the parse reached the part's end rejects text like "12a". Returning an empty
    // list drops the whole choice, so the caller sends the buyer back to the gallery.
    if (erro != std::errc{} || fim != parte.data() + parte.size()) return {};
    ids.push_back(id);
    if (virgula == std::string_view::npos) break;
    lista.remove_prefix(virgula + 1);
  }
  return ids;
}

std::string juntar(const std::vector<ItemEscolhido>& itens) {
  std::string lista;
  // Rebuilds the same comma list that idsDaLista reads, in item order: included photos first, then
  // extras.
  for (const auto& item : itens) lista += (lista.empty() ? "" : ",") + std::to_string(item.fotoVersaoId);
  return lista;
}

// What the buyer reads when the gallery cannot sell or the choice is refused.
void responderRecusa(Response& resposta, const http::ErroHttp& erro, const std::string& endereco) {
  std::string titulo = "Não foi possível continuar";
  std::string mensagem = erro.what();
  // Codes not listed here keep the error's own text under the generic title.
  if (erro.codigo() == "galeria_nao_encontrada") {
    titulo = "Galeria não encontrada";
    mensagem = "Confira o link que você recebeu. A galeria pode ter saído do ar.";
  } else if (erro.codigo() == "selecao_feita") {
    titulo = "A seleção desta galeria já foi feita";
    mensagem = "Outra pessoa já confirmou a escolha das fotos desta galeria. Se precisar mudar alguma foto, fale "
               "com o fotógrafo.";
  } else if (erro.codigo() == "galeria_fechada") {
    mensagem = "Esta galeria não está vendendo agora.";
  } else if (erro.codigo() == "campo_invalido") {
    mensagem = "Alguma foto escolhida não está mais nesta galeria. Volte à galeria e escolha de novo.";
  }
  responderPagina(resposta, erro.status(), "aviso", titulo,
                  {{"titulo", titulo}, {"mensagem", mensagem}, {"link", endereco}, {"texto_link", "Voltar à galeria"}},
                  kMoldura);
}

class PaginasDoCarrinho {
 public:
  explicit PaginasDoCarrinho(ContextoVitrine& contexto)
      : c_(contexto), cookieSeguro_(contexto.urlPublica.starts_with("https://")) {}

  void mostrar(const Request& requisicao, Response& resposta) {
    const auto endereco = "/g/" + requisicao.matches[1].str();
    try {
      auto pedido = escolhaPedida(requisicao.matches[1].str(), requisicao.get_param_value("fotos"));
      // An empty choice only comes from an unreadable or empty list, because escolhaAvulsa and
      // escolhaDoPacote throw on an empty one. That case sends the buyer back to the gallery with
      // 303.
      if (pedido.escolha.itens.empty()) return resposta.set_redirect(endereco, 303);
      // The CSRF token is issued here and checked on POST by envioDoProprioSite.
      ValoresPagina valores{{"csrf", prepararCsrf(requisicao, resposta, cookieSeguro_)}};
      preencher(valores, pedido);
      responderPagina(resposta, 200, "carrinho", valores["cabecalho"], valores, kMoldura);
    } catch (const http::ErroHttp& erro) {
      responderRecusa(resposta, erro, endereco);
    }
  }

  void confirmar(const Request& requisicao, Response& resposta) {
    const auto endereco = "/g/" + requisicao.matches[1].str();
    auto campos = camposDoFormulario(requisicao);
    // The CSRF check runs before any gallery lookup, so a stale form never reaches the database.
    if (!envioDoProprioSite(requisicao, campos)) {
      return responderPagina(resposta, 403, "aviso", "Formulário expirado",
                             {{"titulo", "Formulário expirado"},
                              {"mensagem", "Não foi possível confirmar que este envio veio desta página. Volte à "
                                           "galeria e tente outra vez."},
                              {"link", endereco},
                              {"texto_link", "Voltar à galeria"}},
                             kMoldura);
    }
    try {
      // Reads the list from the hidden form field that preencher wrote, not from the query string.
      auto pedido = escolhaPedida(requisicao.matches[1].str(), campo(campos, "fotos"));
      if (pedido.escolha.itens.empty()) return resposta.set_redirect(endereco, 303);
      Comprador comprador;
      auto erros = validarComprador(campo(campos, "nome"), campo(campos, "email"), campo(campos, "telefone"),
                                    comprador);
      if (!erros.empty()) {
        // The 422 page keeps what the buyer typed and reuses the incoming CSRF value instead of
        // issuing a new one.
        ValoresPagina valores{{"csrf", campo(campos, kCampoCsrf)},
                              {"nome", campo(campos, "nome")},
                              {"email", campo(campos, "email")},
                              {"telefone", campo(campos, "telefone")}};
        for (const auto& [nome, mensagem] : erros) {
          // Each failing field gets an erro_ and an invalido_ key for the template, for example
          // erro_email and invalido_email.
          valores["erro_" + nome] = mensagem;
          valores["invalido_" + nome] = "true";
        }
        preencher(valores, pedido);
        return responderPagina(resposta, 422, "carrinho", valores["cabecalho"], valores, kMoldura);
      }
      auto aberto = abrirPedido(c_, pedido.galeria, pedido.escolha, comprador);
      // Goes to the provider's checkout when a charge was opened. A zero total has no charge, so
      // the buyer goes straight to the delivery page.
      resposta.set_redirect(aberto.pagamento.value_or(aberto.entrega), 303);
    } catch (const http::ErroHttp& erro) {
      responderRecusa(resposta, erro, endereco);
    }
  }

 private:
  // The sellable gallery, its photos, and the choice built against them.
  struct EscolhaPedida {
    Galeria galeria;
    std::vector<FotoDaGaleria> fotos;
    Escolha escolha;
  };

  // The gallery of the slug (in either selling mode) and the choice its photo list makes; no photos, no items.
  EscolhaPedida escolhaPedida(const std::string& slug, const std::string& lista) {
    auto galeria = c_.galerias.porSlug(slug);
    // A missing gallery makes galeriaParaVenda throw not-found. Any mode other than "pacote" is
    // checked as "avulso", so an unknown mode ends in modo_diferente.
    const auto modo = galeria ? galeria->modoVenda() : std::string("avulso");
    EscolhaPedida pedido{galeriaParaVenda(c_, std::move(galeria), modo == "pacote" ? "pacote" : "avulso"), {}, {}};
    // The photos are loaded once, and both the membership check and the item labels in preencher
    // use that same list.
    pedido.fotos = c_.galerias.fotos(pedido.galeria);
    auto ids = idsDaLista(lista);
    if (ids.empty()) return pedido;
    if (modo == "pacote") {
      std::vector<std::int64_t> incluidas, extras;
      // With fotos_incluidas 2, the list "5,8,9" gives incluidas [5,8] and extras [9].
      dividirPacote(pedido.galeria, ids, incluidas, extras);
      pedido.escolha = escolhaDoPacote(pedido.galeria, pedido.fotos, incluidas, extras);
    } else {
      pedido.escolha = escolhaAvulsa(pedido.galeria, pedido.fotos, ids);
    }
    return pedido;
  }

  void preencher(ValoresPagina& valores, const EscolhaPedida& pedido) {
    const auto& g = pedido.galeria;
    const bool pacote = g.modoVenda() == "pacote";
    const auto base = "/g/" + g.slug;
    std::string itens;
    int incluidas = 0;
    for (const auto& item : pedido.escolha.itens) {
      // The position counts from 1 in gallery order, so the third photo is labelled "Foto 3". An
      // item whose photo is not in the list is skipped.
      std::size_t ordem = 0;
      const FotoDaGaleria* foto = nullptr;
      for (const auto& f : pedido.fotos) {
        ++ordem;
        if (f.id == item.fotoVersaoId) {
          foto = &f;
          break;
        }
      }
      if (!foto) continue;
      // Counts the included photos for the package counter, for example "2 de 5".
      incluidas += item.incluida ? 1 : 0;
      std::string rotulo = "Foto " + std::to_string(ordem);
      if (foto->numeroIdentificacao) rotulo += " · nº " + *foto->numeroIdentificacao;
      itens += "<li data-foto=\"" + std::to_string(foto->id) + "\"><img src=\"" +
               escaparHtml(base + "/provas/" + std::to_string(foto->id)) + "\" alt=\"\"><span>" + escaparHtml(rotulo) +
               "</span><span class=\"valor\">" +
               escaparHtml(item.incluida ? "incluída no pacote" : reaisDeCentavosTexto(pedido.escolha.precoFoto)) +
               "</span></li>";
    }
    // Totals come from valoresDaEscolha with no discount. The fee row only shows when the buyer
    // pays a fee above zero.
    const auto v = valoresDaEscolha(c_, pedido.escolha);
    std::string totais = "<dt>Fotos</dt><dd id=\"total-fotos\">" + reaisDeCentavosTexto(v.subtotal) + "</dd>";
    if (v.taxaCliente && v.taxa > 0)
      totais += "<dt>Taxa do pagamento</dt><dd id=\"total-taxa\">" + reaisDeCentavosTexto(v.taxa) + "</dd>";
    totais += "<dt class=\"total\">Total</dt><dd class=\"total\" id=\"total-pagar\">" + reaisDeCentavosTexto(v.total) +
              "</dd>";
    valores["endereco"] = base;
    valores["titulo_galeria"] = g.dados.value("titulo", "");
    valores["cabecalho"] = pacote ? "Sua seleção" : "Seu carrinho";
    valores["itens"] = itens;
    valores["totais"] = totais;
    valores["fotos"] = juntar(pedido.escolha.itens);
    // A choice made only of package photos totals zero and is confirmed without payment.
    valores["botao"] = v.total == 0 ? "Confirmar seleção" : "Ir para o pagamento";
    if (pacote) {
      // Reads fotos_incluidas as a plain count through centavosDaGaleria, with 0 when the field is
      // absent.
      valores["pacote"] = " · <span id=\"contador-pacote\">" + std::to_string(incluidas) + " de " +
                          std::to_string(centavosDaGaleria(g, "fotos_incluidas", 0)) + "</span> fotos do pacote";
    }
  }

  ContextoVitrine& c_;
  bool cookieSeguro_;
};

}  // namespace

void registrarRotasCarrinho(httplib::Server& servidor, ContextoVitrine& contexto) {
  // One shared instance serves both handlers.
  auto paginas = std::make_shared<PaginasDoCarrinho>(contexto);
  const std::string caminho = "/g/([0-9a-f]{20})/carrinho";
  servidor.Get(caminho, rotaDe(paginas, &PaginasDoCarrinho::mostrar));
  servidor.Post(caminho, rotaDe(paginas, &PaginasDoCarrinho::confirmar));
}

}  // namespace estudix::vitrine
