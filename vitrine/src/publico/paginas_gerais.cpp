/*
 * Registers the fixed robots.txt and favicon routes, and an error handler. The handler turns
 * bodiless 404s outside /api/ into an HTML page and hands every other error to
 * http::completarErro.
 */
#include "publico/paginas_gerais.hpp"

#include "comum/http_json.hpp"
#include "web/html.hpp"

namespace estudix::vitrine {

namespace {

// Nothing here is for search engines: a gallery link is shared with its clients, not published.
constexpr std::string_view kRobots = "User-agent: *\nDisallow: /\n";

}  // namespace

void registrarPaginasGerais(httplib::Server& servidor) {
  servidor.Get("/robots.txt", [](const httplib::Request&, httplib::Response& resposta) {
    // robots.txt may be cached for a day (86400 s), the icon for a week (604800 s).
    resposta.set_header("Cache-Control", "public, max-age=86400");
    resposta.set_content(std::string(kRobots), "text/plain; charset=utf-8");
  });
  servidor.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& resposta) {
    resposta.set_header("Cache-Control", "public, max-age=604800");
    resposta.set_header("X-Content-Type-Options", "nosniff");
    resposta.set_content(std::string(iconeDoSite()), "image/x-icon");
  });
}

void instalarPaginasDeErro(httplib::Server& servidor) {
  httplib::Server::HandlerWithResponse paginaOuJson = [](const httplib::Request& requisicao,
                                                         httplib::Response& resposta) {
    // A response that already carries a body is left as the route set it.
    if (!resposta.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    // API paths keep their JSON errors even for 404.
    if (resposta.status == 404 && !requisicao.path.starts_with("/api/")) {
      responderPagina(resposta, 404, "galeria-aviso", "Página não encontrada",
                      {{"titulo", "Página não encontrada"},
                       {"mensagem", "Confira o endereço que você recebeu. A página pode ter saído do ar."}},
                      "base-galeria");
      return httplib::Server::HandlerResponse::Handled;
    }
    return http::completarErro(resposta);
  };
  // The server keeps a single error handler, so this one replaces whichever was set before.
  servidor.set_error_handler(paginaOuJson);
}

}  // namespace estudix::vitrine
