/*
 * Serves the signed-in seller panel: sign-in and sign-out, a page of the account's orders and
 * galleries, settings for sales and time zone, and refund, buyer anonymisation and gallery
 * removal. The session is a token in the vitrine_sessao cookie, which contaDaSessao resolves on
 * each request; panel GETs without one redirect to /entrar. Each panel action POST goes through
 * postDaSessao, which also requires a form sent from the site. Destructive actions take two steps.
 * A GET renders a confirmation page whose form posts to the same path, and the POST looks the
 * record up again under the signed-in account. After acting, it redirects to /painel with an
 * ?aviso= key that telaPainel turns into a banner.
 */
#include "painel/rotas_painel_vendas.hpp"

#include <limits>
#include <map>
#include <set>

#include "contas/autenticacao.hpp"
#include "contas/fuso_horario.hpp"
#include "comum/campos_json.hpp"
#include "comum/relogio.hpp"
#include "servidor/endereco_cliente.hpp"
#include "web/formulario.hpp"
#include "web/html.hpp"
#include "servidor/rota_de_metodo.hpp"
#include "galerias/situacao_galeria.hpp"
#include "contas/tokens_acesso.hpp"
#include "privacidade/compradores.hpp"
#include "vendas/vendas.hpp"

namespace estudix::vitrine {

namespace {

using httplib::Request;
using httplib::Response;

// Layout name passed to responderPagina for the panel's own pages; the sign-in page is rendered
// without it.
constexpr const char* kMoldura = "base-galeria";
constexpr std::string_view kCookieSessao = "vitrine_sessao";
// Page size for orders; tabelaPedidos asks for one more row to learn whether an older page exists.
constexpr std::size_t kPedidosNoPainel = 100;
constexpr std::size_t kGaleriasNoPainel = 50;

// rotulo falls back to the raw status key for any status missing from this map.
const std::map<std::string, std::string, std::less<>> kRotulosStatus = {
    {"aguardando", "Aguardando pagamento"}, {"pago", "Pago"},         {"recusado", "Recusado"},
    {"expirado", "Expirado"},               {"estornado", "Estornado"}};

const std::map<std::string, std::string, std::less<>> kRotulosSituacao = {
    {"no_ar", "No ar"}, {"pausada", "Pausada"}, {"encerrada", "Encerrada"}, {"removida", "Removida"}};

// Example: chave "pago" gives "Pago", while a key absent from the map, such as "x", is returned as
// "x".
std::string rotulo(const std::map<std::string, std::string, std::less<>>& rotulos, const std::string& chave) {
  auto item = rotulos.find(chave);
  return item == rotulos.end() ? chave : item->second;
}

// "05/03/2026 14:30" in the platform's local time.
std::string dataHora(std::int64_t segundos) {
  // Relies on isoLocal putting the date and time at fixed positions: "2026-03-05T14:30:00" gives
  // day "05" from 8, month "03" from 5, year "2026" from 0 and "14:30" from 11.
  auto iso = isoLocal(segundos);
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " + iso.substr(11, 5);
}

// matches[1] is the route's first regex capture. The panel routes allow at most 18 digits, which
// always fit in int64. A route without a capture yields an empty string, stoll throws, and the
// result is nullopt.
std::optional<std::int64_t> idDaRota(const Request& requisicao) {
  try {
    return std::stoll(requisicao.matches[1].str());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

class PainelDeVendas {
 public:
  // The Secure flag is added to the session cookie and handed to prepararCsrf only when the public
  // URL is https.
  explicit PainelDeVendas(ContextoVitrine& contexto)
      : c_(contexto), cookieSeguro_(contexto.urlPublica.starts_with("https://")) {}

  void formularioEntrar(const Request& requisicao, Response& resposta) {
    // Someone already signed in skips the form and goes straight to the panel.
    if (contaDaSessao(requisicao)) return resposta.set_redirect("/painel", 303);
    telaEntrar(requisicao, resposta, 200, "", "");
  }

  // Steps run in this order: the CSRF check, then the limiter's reservation, then the credential
  // check, and only after success the token. A refused CSRF check re-renders the form with 403 and
  // the typed email.
  void entrar(const Request& requisicao, Response& resposta) {
    auto campos = camposDoFormulario(requisicao);
    std::string email = http::aparar(campo(campos, "email"));
    if (!envioDoProprioSite(requisicao, campos))
      return telaEntrar(requisicao, resposta, 403, email, "Não foi possível confirmar o envio. Tente de novo.");
    const auto endereco = enderecoDoCliente(requisicao, c_.proxyConfiavel);
    const auto agora = segundosDesdeEpoca();
    // Counted as a failure before the password is checked, as the API's sign-in does.
    if (auto espera = c_.limite.reservarTentativa(email, endereco, agora)) {
      resposta.set_header("Retry-After", std::to_string(*espera));
      return telaEntrar(requisicao, resposta, 429, email,
                        "Muitas tentativas de login. Aguarde alguns minutos e tente de novo.");
    }
    auto senha = campo(campos, "senha");
    // A password longer than 1024 bytes is not passed to conferirCredenciais and gets the same 401
    // and message as a wrong password.
    auto conta = senha.size() <= 1024 ? conferirCredenciais(c_, email, senha) : std::nullopt;
    if (!conta) {
      c_.registro.aviso("login do painel recusado de " + endereco);
      return telaEntrar(requisicao, resposta, 401, email, "E-mail ou senha incorretos");
    }
    // After a success the limiter forgets this email's failures, including the one reserved above;
    // the failures recorded for the address are left alone.
    c_.limite.esquecerFalhasDoEmail(email);
    auto token = emitirToken(c_.banco, conta->id, agora);
    c_.registro.info("login da conta " + std::to_string(conta->id) + " pelo painel");
    // The cookie lives for kValidadeTokenSegundos, and the 303 means reloading /painel does not
    // resend the password.
    resposta.set_header("Set-Cookie", cookieSessao(token, kValidadeTokenSegundos));
    resposta.set_redirect("/painel", 303);
  }

  // Sign-out also needs a form from the site, so a form on another page cannot end the session.
  // The token is revoked on the server, and the cookie is then overwritten with an empty value and
  // Max-Age=0, which makes browsers drop it.
  void sair(const Request& requisicao, Response& resposta) {
    auto campos = camposDoFormulario(requisicao);
    if (!envioDoProprioSite(requisicao, campos)) return recusarEnvio(resposta);
    auto token = valorDoCookie(requisicao, kCookieSessao);
    if (!token.empty()) revogarToken(c_.banco, token);
    resposta.set_header("Set-Cookie", cookieSessao("", 0));
    resposta.set_redirect("/entrar", 303);
  }

  void painel(const Request& requisicao, Response& resposta) {
    auto conta = contaDaSessao(requisicao);
    if (!conta) return resposta.set_redirect("/entrar", 303);
    telaPainel(requisicao, resposta, *conta, 200, {});
  }

  // status and fusoRecusado let definirFuso render the panel with its error instead of
  // redirecting. Any exception from listar, for example a bad ?galerias= cursor, or from stoll on
  // a non-numeric ?pedidos= gives a 404 page.
  void telaPainel(const Request& requisicao, Response& resposta, const Conta& conta, int status,
                  const std::optional<std::pair<std::string, std::string>>& fusoRecusado) {
    auto situacao = c_.galerias.situacaoDaConta(conta.id);
    // Both lists page through the account (`?pedidos=` the last order's number, `?galerias=` the gallery
    // list's cursor), so the panel costs the same however many orders and galleries the account has.
    FiltroLista filtro{kGaleriasNoPainel};
    if (requisicao.has_param("galerias")) filtro.depois = requisicao.get_param_value("galerias");
    PaginaGalerias galerias;
    std::optional<std::int64_t> antesDe;
    try {
      galerias = c_.galerias.listar(conta.id, filtro, segundosDesdeEpoca());
      if (requisicao.has_param("pedidos")) antesDe = std::stoll(requisicao.get_param_value("pedidos"));
    } catch (const std::exception&) {
      return naoEncontrado(resposta, "Página não encontrada");
    }
    // A fresh CSRF value is prepared on each render, and every form on the panel uses it.
    ValoresPagina valores{{"csrf", prepararCsrf(requisicao, resposta, cookieSeguro_)},
                          {"nome", conta.nome},
                          {"pedidos", tabelaPedidos(conta.id, antesDe)},
                          {"galerias", tabelaGalerias(galerias)},
                          {"fuso_horario", situacao.fuso}};
    if (fusoRecusado) {
      // The name typed stays in the field, with the reason under it.
      valores["fuso_horario"] = fusoRecusado->first;
      valores["erro_fuso"] = fusoRecusado->second;
      valores["invalido_fuso"] = "true";
    }
    // The toggle posts the opposite of the current state: with sales active it sends "nao", so
    // pressing the button turns them off.
    if (situacao.vendasAtivas) {
      valores["situacao_vendas"] = "<span class=\"selo pago\">Vendas ativas</span>";
      valores["alternar_valor"] = "nao";
      valores["alternar_texto"] = "Desativar vendas";
      valores["explicacao_vendas"] = "Suas galerias aceitam pagamentos pelo provedor de pagamento da plataforma.";
    } else {
      valores["situacao_vendas"] = "<span class=\"selo recusado\">Vendas desativadas</span>";
      valores["alternar_valor"] = "sim";
      valores["alternar_texto"] = "Ativar vendas";
      valores["explicacao_vendas"] = "Suas galerias continuam no ar, mas ninguém consegue comprar até você ativar "
                                     "as vendas.";
    }
    // Only keys found in kAvisos produce a banner, and its text comes from the map, never from the
    // query, so an unknown ?aviso= is ignored.
    auto aviso = requisicao.get_param_value("aviso");
    static const std::map<std::string, std::string, std::less<>> kAvisos = {
        {"estornado", "Pedido estornado. O link de entrega do comprador deixou de funcionar."},
        {"removida", "Galeria removida da web."},
        {"anonimizado", "Dados do comprador anonimizados. Os valores dos pedidos continuam iguais."},
        {"vendas", "Pagamentos atualizados."},
        {"fuso", "Fuso horário salvo."}};
    if (auto item = kAvisos.find(aviso); item != kAvisos.end())
      valores["aviso"] = "<div class=\"aviso ok\" id=\"painel-aviso\">" + escaparHtml(item->second) + "</div>";
    responderPagina(resposta, status, "painel", "Painel", valores, kMoldura);
  }

  // When definirFusoHorario throws ErroHttp, the panel is rendered again with that status, the
  // trimmed name that was typed, and the error's message. Success redirects with ?aviso=fuso.
  void definirFuso(const Request& requisicao, Response& resposta) {
    auto conta = postDaSessao(requisicao, resposta);
    if (!conta) return;
    auto campos = camposDoFormulario(requisicao);
    const auto fuso = http::aparar(campo(campos, "fuso_horario"));
    try {
      definirFusoHorario(c_.banco, conta->id, fuso);
    } catch (const http::ErroHttp& erro) {
      return telaPainel(requisicao, resposta, *conta, erro.status(), std::pair{fuso, std::string(erro.what())});
    }
    c_.registro.info("fuso horário da conta " + std::to_string(conta->id) + " alterado pelo painel");
    resposta.set_redirect("/painel?aviso=fuso", 303);
  }

  void alternarVendas(const Request& requisicao, Response& resposta) {
    auto conta = postDaSessao(requisicao, resposta);
    if (!conta) return;
    auto campos = camposDoFormulario(requisicao);
    // Any value other than exactly "sim", including a missing field, turns sales off.
    definirVendasAtivas(c_.banco, conta->id, campo(campos, "ativas") == "sim");
    c_.registro.info("vendas da conta " + std::to_string(conta->id) + (campo(campos, "ativas") == "sim" ? " ativadas" : " desativadas"));
    resposta.set_redirect("/painel?aviso=vendas", 303);
  }

  void confirmarEstorno(const Request& requisicao, Response& resposta) {
    auto conta = contaDaSessao(requisicao);
    if (!conta) return resposta.set_redirect("/entrar", 303);
    auto id = idDaRota(requisicao);
    // The order is looked up under the signed-in account's id; a bad id or no record gives 404.
    auto pedido = id ? c_.pedidos->registro(conta->id, *id) : std::nullopt;
    if (!pedido) return naoEncontrado(resposta, "Pedido não encontrado");
    // Only a paid order can be refunded; any other status gets 409 before a confirmation page is
    // shown.
    if ((*pedido)["status"] != "pago") {
      return aviso(resposta, 409, "Este pedido não pode ser estornado", "Só um pedido pago pode ser estornado.");
    }
    const auto numero = std::to_string(*id);
    confirmacao(requisicao, resposta, "Estornar o pedido #" + numero + "?",
                "O comprador " + (*pedido)["comprador_nome"].get<std::string>() + " recebe " +
                    reaisDeCentavosTexto((*pedido)["total"].get<std::int64_t>()) +
                    " de volta e o link de entrega das fotos deixa de funcionar. Não dá para desfazer.",
                "/painel/pedidos/" + numero + "/estornar", "Estornar pedido");
  }

  // A 404 from estornarPedido shows the same not-found page as a bad id; any other ErroHttp status
  // is shown with its own message.
  void estornar(const Request& requisicao, Response& resposta) {
    auto conta = postDaSessao(requisicao, resposta);
    if (!conta) return;
    auto id = idDaRota(requisicao);
    if (!id) return naoEncontrado(resposta, "Pedido não encontrado");
    try {
      estornarPedido(c_, conta->id, *id);
    } catch (const http::ErroHttp& erro) {
      if (erro.status() == 404) return naoEncontrado(resposta, "Pedido não encontrado");
      return aviso(resposta, erro.status(), "Não foi possível estornar", erro.what());
    }
    resposta.set_redirect("/painel?aviso=estornado", 303);
  }

  void confirmarAnonimizacao(const Request& requisicao, Response& resposta) {
    auto conta = contaDaSessao(requisicao);
    if (!conta) return resposta.set_redirect("/entrar", 303);
    auto id = idDaRota(requisicao);
    auto pedido = id ? c_.pedidos->registro(conta->id, *id) : std::nullopt;
    if (!pedido) return naoEncontrado(resposta, "Pedido não encontrado");
    // An empty buyer email marks an order that is already anonymised, so its confirmation is
    // refused with 409.
    if ((*pedido)["comprador_email"].get<std::string>().empty())
      return aviso(resposta, 409, "Comprador já anonimizado", "Este pedido já não guarda dados do comprador.");
    const auto numero = std::to_string(*id);
    confirmacao(requisicao, resposta, "Anonimizar o comprador do pedido #" + numero + "?",
                "O nome, o e-mail e o telefone de " + (*pedido)["comprador_nome"].get<std::string>() +
                    " saem de todos os pedidos dele nesta conta. Ficam os valores, as datas e as fotos de cada pedido. "
                    "Não dá para desfazer.",
                "/painel/pedidos/" + numero + "/anonimizar", "Anonimizar comprador");
  }

  // The buyer is identified by the order's email under this account. anonimizarComprador then
  // receives that email, and the log counts the ids it returns. An empty email, meaning a missing
  // order or one already anonymised, answers 404.
  void anonimizar(const Request& requisicao, Response& resposta) {
    auto conta = postDaSessao(requisicao, resposta);
    if (!conta) return;
    auto id = idDaRota(requisicao);
    auto email = id ? emailDoPedido(c_.banco, conta->id, *id) : std::string();
    if (email.empty()) return naoEncontrado(resposta, "Pedido não encontrado");
    auto ids = anonimizarComprador(c_.banco, conta->id, email);
    c_.registro.info("comprador anonimizado pelo painel da conta " + std::to_string(conta->id) + " (" +
                     std::to_string(ids.size()) + " pedidos)");
    resposta.set_redirect("/painel?aviso=anonimizado", 303);
  }

  void confirmarRemocao(const Request& requisicao, Response& resposta) {
    auto conta = contaDaSessao(requisicao);
    if (!conta) return resposta.set_redirect("/entrar", 303);
    auto galeria = galeriaDaConta(*conta, requisicao);
    if (!galeria) return naoEncontrado(resposta, "Galeria não encontrada");
    const auto id = std::to_string(galeria->id);
    confirmacao(requisicao, resposta, "Remover a galeria “" + galeria->dados.value("titulo", "") + "”?",
                "A galeria sai da web e o link deixa de abrir. Os pedidos já pagos continuam com as fotos; "
                "publicar de novo pelo Estudix traz a galeria de volta.",
                "/painel/galerias/" + id + "/remover", "Remover galeria");
  }

  void remover(const Request& requisicao, Response& resposta) {
    auto conta = postDaSessao(requisicao, resposta);
    if (!conta) return;
    auto galeria = galeriaDaConta(*conta, requisicao);
    if (!galeria) return naoEncontrado(resposta, "Galeria não encontrada");
    // galeriaDaConta has already checked that the gallery belongs to the account, is published and
    // has not been removed.
    c_.galerias.remover(*galeria);
    c_.registro.info("galeria " + std::to_string(galeria->id) + " removida pelo painel");
    resposta.set_redirect("/painel?aviso=removida", 303);
  }

 private:
  // Example: token "t" and validade 3600 on https give "vitrine_sessao=t; Path=/; Max-Age=3600;
  // HttpOnly; SameSite=Lax; Secure". HttpOnly hides the cookie from page scripts, and Lax keeps
  // browsers from sending it on cross-site POSTs.
  std::string cookieSessao(const std::string& token, std::int64_t validade) const {
    std::string cookie = std::string(kCookieSessao) + "=" + token + "; Path=/; Max-Age=" + std::to_string(validade) +
                         "; HttpOnly; SameSite=Lax";
    return cookieSeguro_ ? cookie + "; Secure" : cookie;
  }

  std::optional<Conta> contaDaSessao(const Request& requisicao) {
    auto token = valorDoCookie(requisicao, kCookieSessao);
    // Cookie values that do not have a token's shape are rejected before the database is queried.
    if (!pareceToken(token)) return std::nullopt;
    return contaDoToken(c_.banco, token, segundosDesdeEpoca());
  }

  // The account of a panel form post: signed in and sent from our own page; replies otherwise.
  std::optional<Conta> postDaSessao(const Request& requisicao, Response& resposta) {
    // The session is checked before the form origin. A caller must return as soon as this yields
    // nullopt, because the redirect or 403 is already set on resposta.
    auto conta = contaDaSessao(requisicao);
    if (!conta) {
      resposta.set_redirect("/entrar", 303);
      return std::nullopt;
    }
    if (!envioDoProprioSite(requisicao, camposDoFormulario(requisicao))) {
      recusarEnvio(resposta);
      return std::nullopt;
    }
    return conta;
  }

  // A bad id, an ErroHttp from obter, an unpublished gallery or a removed one all yield nullopt,
  // so confirmation and removal both answer 404.
  std::optional<Galeria> galeriaDaConta(const Conta& conta, const Request& requisicao) {
    auto id = idDaRota(requisicao);
    if (!id) return std::nullopt;
    try {
      auto galeria = c_.galerias.obter(conta.id, *id);
      if (!galeria.publicada() || galeria.situacao == std::string(kRemovida)) return std::nullopt;
      return galeria;
    } catch (const http::ErroHttp&) {
      return std::nullopt;
    }
  }

  // Each render issues a fresh CSRF value and keeps the typed email; the password is never echoed
  // back.
  void telaEntrar(const Request& requisicao, Response& resposta, int status, const std::string& email,
                  const std::string& erro) {
    responderPagina(resposta, status, "entrar", "Entrar",
                    {{"csrf", prepararCsrf(requisicao, resposta, cookieSeguro_)}, {"email", email}, {"erro", erro}});
  }

  // The page's form posts to acao with the CSRF value, and the answer is always 200.
  void confirmacao(const Request& requisicao, Response& resposta, const std::string& titulo,
                   const std::string& mensagem, const std::string& acao, const std::string& botao) {
    responderPagina(resposta, 200, "confirmar", titulo,
                    {{"csrf", prepararCsrf(requisicao, resposta, cookieSeguro_)},
                     {"titulo", titulo},
                     {"mensagem", mensagem},
                     {"acao", acao},
                     {"botao", botao}},
                    kMoldura);
  }

  // Each notice page links back to /panel's start, /painel, so the user can return to the list.
  void aviso(Response& resposta, int status, const std::string& titulo, const std::string& mensagem) {
    responderPagina(resposta, status, "aviso", titulo,
                    {{"titulo", titulo}, {"mensagem", mensagem}, {"link", "/painel"}, {"texto_link", "Voltar ao painel"}},
                    kMoldura);
  }

  void naoEncontrado(Response& resposta, const std::string& titulo) {
    aviso(resposta, 404, titulo, "Confira o endereço: ele não é de nada desta conta.");
  }

  void recusarEnvio(Response& resposta) {
    aviso(resposta, 403, "Formulário expirado",
          "Não foi possível confirmar que este envio veio do painel. Abra o painel de novo e tente outra vez.");
  }

  std::string tabelaPedidos(std::int64_t contaId, std::optional<std::int64_t> antesDe) {
    // Without a pedidos store the list is empty. antesDe defaults to the int64 maximum, so the
    // first page starts at the top. Asking for 101 rows shows whether more exist.
    auto pedidos = c_.pedidos ? c_.pedidos->daConta(contaId, static_cast<int>(kPedidosNoPainel) + 1,
                                                    antesDe.value_or(std::numeric_limits<std::int64_t>::max()))
                              : std::vector<ResumoPedido>{};
    if (pedidos.empty()) return "<div class=\"vazio\" id=\"pedidos-vazio\">Nenhum pedido ainda.</div>";
    std::string mais;
    // With 101 rows, the 101st is dropped, and the link carries the id of the 100th, which becomes
    // the next request's ?pedidos=.
    if (pedidos.size() > kPedidosNoPainel) {
      pedidos.pop_back();
      mais = "<p class=\"mais\"><a class=\"botao secundario\" id=\"pedidos-mais\" href=\"/painel?pedidos=" +
             std::to_string(pedidos.back().id) + "\">Pedidos mais antigos</a></p>";
    }
    // Titles are fetched once for the set of gallery ids on this page rather than once per row; a
    // missing title is shown as "—".
    std::set<std::int64_t> daPagina;
    for (const auto& p : pedidos) daPagina.insert(p.galeriaId);
    const auto titulos = c_.galerias.titulos(contaId, daPagina);
    std::string linhas;
    for (const auto& p : pedidos) {
      auto titulo = titulos.find(p.galeriaId);
      std::string acao;
      // Refund is offered only for paid orders with a positive total. Anonymisation is offered
      // only while the buyer's email is still stored.
      if (p.status == "pago" && p.total > 0) {
        acao = "<a class=\"botao secundario\" href=\"/painel/pedidos/" + std::to_string(p.id) +
               "/estornar\" data-estornar=\"" + std::to_string(p.id) + "\">Estornar</a>";
      }
      if (!p.compradorEmail.empty()) {
        acao += " <a class=\"botao secundario\" href=\"/painel/pedidos/" + std::to_string(p.id) +
                "/anonimizar\" data-anonimizar=\"" + std::to_string(p.id) + "\">Anonimizar comprador</a>";
      }
      // The date shown is the payment time when there is one, otherwise the creation time. Text
      // from the records is escaped, and ids and amounts are formatted numbers.
      linhas += "<tr data-pedido=\"" + std::to_string(p.id) + "\"><td>#" + std::to_string(p.id) + "</td><td>" +
                dataHora(p.pagoEm.value_or(p.criadoEm)) + "</td><td>" +
                escaparHtml(titulo == titulos.end() ? "—" : titulo->second) + "</td><td>" +
                escaparHtml(p.compradorNome) + "<br><small>" + escaparHtml(p.compradorEmail) + "</small></td>"
                "<td class=\"num\">" + std::to_string(p.fotos) + "</td><td class=\"num\">" +
                reaisDeCentavosTexto(p.total) + "</td><td class=\"num\">" + reaisDeCentavosTexto(p.repasse) +
                "</td><td><span class=\"selo " + escaparHtml(p.status) + "\">" + escaparHtml(rotulo(kRotulosStatus, p.status)) +
                "</span>" + (p.motivoEstorno ? "<br><small class=\"motivo-estorno\">" +
                                                   escaparHtml(textoMotivoEstorno(*p.motivoEstorno)) + "</small>"
                                             : "") +
                "</td><td>" + acao + "</td></tr>";
    }
    return "<table class=\"pedidos\" id=\"tabela-pedidos\"><thead><tr><th>Pedido</th><th>Data</th><th>Galeria</th>"
           "<th>Comprador</th><th class=\"num\">Fotos</th><th class=\"num\">Total</th><th class=\"num\">Você recebe</th>"
           "<th>Status</th><th></th></tr></thead><tbody>" + linhas + "</tbody></table>" + mais;
  }

  std::string tabelaGalerias(const PaginaGalerias& pagina) {
    std::string linhas;
    const auto agora = segundosDesdeEpoca();
    for (const auto& g : pagina.galerias) {
      // situacaoEfetiva combines the stored state with encerraEm and the current time, so the
      // label can differ from the stored field.
      auto situacao = situacaoEfetiva(g.situacao.value_or(""), g.encerraEm, agora);
      // Removed galleries stay listed, but without the open link or the remove button.
      std::string acao = situacao == kRemovida ? "" : "<a class=\"botao secundario\" href=\"/painel/galerias/" +
                                                        std::to_string(g.id) + "/remover\">Remover</a>";
      linhas += "<tr data-galeria=\"" + std::to_string(g.id) + "\"><td>" + escaparHtml(g.dados.value("titulo", "")) +
                "</td><td>" + escaparHtml(rotulo(kRotulosSituacao, situacao)) + "</td><td>" +
                (situacao == kRemovida ? "" : "<a href=\"" + escaparHtml("/g/" + g.slug) + "\">abrir</a>") +
                "</td><td>" + acao + "</td></tr>";
    }
    // An empty page shows the empty message and no link to older galleries, even if a cursor was
    // given.
    if (linhas.empty()) return "<div class=\"vazio\">Nenhuma galeria publicada.</div>";
    std::string mais;
    if (pagina.proxima) {
      mais = "<p class=\"mais\"><a class=\"botao secundario\" id=\"galerias-mais\" href=\"" +
             escaparHtml("/painel?galerias=" + *pagina.proxima) + "\">Galerias mais antigas</a></p>";
    }
    return "<table class=\"pedidos\" id=\"tabela-galerias\"><thead><tr><th>Galeria</th><th>Situação</th><th></th>"
           "<th></th></tr></thead><tbody>" + linhas + "</tbody></table>" + mais;
  }

  // A reference, so the ContextoVitrine must outlive every handler that holds this object.
  ContextoVitrine& c_;
  bool cookieSeguro_;
};

}  // namespace

void registrarRotasPainelVendas(httplib::Server& servidor, ContextoVitrine& contexto) {
  auto painel = std::make_shared<PainelDeVendas>(contexto);
  // Each handler built by rotaDe captures the same shared PainelDeVendas.
  auto rota = [painel](auto metodo) { return rotaDe(painel, metodo); };
  servidor.Get("/entrar", rota(&PainelDeVendas::formularioEntrar));
  servidor.Post("/entrar", rota(&PainelDeVendas::entrar));
  servidor.Post("/sair", rota(&PainelDeVendas::sair));
  servidor.Get("/painel", rota(&PainelDeVendas::painel));
  servidor.Post("/painel/vendas", rota(&PainelDeVendas::alternarVendas));
  servidor.Post("/painel/fuso-horario", rota(&PainelDeVendas::definirFuso));
  // The 18-digit limit in these patterns keeps idDaRota's stoll inside int64; each GET
  // confirmation posts to its own path with POST.
  servidor.Get(R"(/painel/pedidos/(\d{1,18})/estornar)", rota(&PainelDeVendas::confirmarEstorno));
  servidor.Post(R"(/painel/pedidos/(\d{1,18})/estornar)", rota(&PainelDeVendas::estornar));
  servidor.Get(R"(/painel/pedidos/(\d{1,18})/anonimizar)", rota(&PainelDeVendas::confirmarAnonimizacao));
  servidor.Post(R"(/painel/pedidos/(\d{1,18})/anonimizar)", rota(&PainelDeVendas::anonimizar));
  servidor.Get(R"(/painel/galerias/(\d{1,18})/remover)", rota(&PainelDeVendas::confirmarRemocao));
  servidor.Post(R"(/painel/galerias/(\d{1,18})/remover)", rota(&PainelDeVendas::remover));
}

}  // namespace estudix::vitrine
