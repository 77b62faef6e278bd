/*
 * Fills page templates, replacing {{nome}} with an HTML-escaped value and {{{nome}}} with the
 * value as given. renderizarPagina renders the page template first, then passes the result, the
 * title, a description and optional head tags as the only values of a second pass over the layout
 * template. responderPagina and responderPaginaPronta give every HTML reply the same status
 * handling and the same no-cache, content-policy, referrer and no-sniff headers. Templates come
 * from modeloDePagina, which throws on an unknown name.
 */
#include "web/html.hpp"

#include "web/paginas.hpp"

namespace estudix::vitrine {

namespace {

// A missing name gives an empty view, so an unknown placeholder renders as nothing.
std::string_view valorDe(const ValoresPagina& valores, std::string_view nome) {
  auto it = valores.find(nome);
  return it == valores.end() ? std::string_view{} : std::string_view{it->second};
}

}  // namespace

std::string preencherModelo(std::string_view modelo, const ValoresPagina& valores) {
  std::string saida;
  saida.reserve(modelo.size());
  size_t pos = 0;
  while (pos < modelo.size()) {
    // Inserted values are never rescanned, so a value containing "{{x}}" shows up literally rather
    // than being expanded.
    size_t abre = modelo.find("{{", pos);
    if (abre == std::string_view::npos) break;
    saida.append(modelo, pos, abre - pos);
    // The triple form is tested first because "{{{" also begins with "{{".
    bool cru = modelo.substr(abre, 3) == "{{{";
    std::string_view fecho = cru ? "}}}" : "}}";
    size_t inicioNome = abre + (cru ? 3 : 2);
    size_t fecha = modelo.find(fecho, inicioNome);
    // An unclosed placeholder ends the scan and the rest is copied verbatim from its opening
    // braces: "a {{b" stays "a {{b".
    if (fecha == std::string_view::npos) {
      pos = abre;
      break;
    }
    // The name is not trimmed, so "{{ nome }}" looks up " nome " and renders empty.
    auto valor = valorDe(valores, modelo.substr(inicioNome, fecha - inicioNome));
    saida += cru ? std::string(valor) : escaparHtml(valor);
    pos = fecha + fecho.size();
  }
  saida.append(modelo.substr(pos));
  return saida;
}

namespace {

constexpr std::string_view kDescricaoPadrao = "Galerias de fotos e pedidos dos estúdios que usam o Estudix.";

}  // namespace

std::string renderizarPagina(std::string_view nomePagina, std::string_view titulo,
                              const ValoresPagina& valores, std::string_view moldura) {
  // The layout's head: a description on every page (search results and link previews read it) and any
  // preview tags the page brings.
  auto descricao = valores.find("descricao_pagina");
  auto cabecalho = valores.find("cabecalho");
  // The page's own values do not reach the layout; only these four do. The description falls back
  // to the default when absent or empty, and the head extras default to nothing.
  ValoresPagina externos{{"titulo", std::string(titulo)},
                         {"conteudo", preencherModelo(modeloDePagina(nomePagina), valores)},
                         {"descricao_pagina", descricao != valores.end() && !descricao->second.empty()
                                                  ? descricao->second
                                                  : std::string(kDescricaoPadrao)},
                         {"cabecalho", cabecalho != valores.end() ? cabecalho->second : std::string()}};
  return preencherModelo(modeloDePagina(moldura), externos);
}

namespace {

// Scripts and images may come only from this origin, styles only inline, and forms may post only
// back here; nothing else loads, and no other site may frame the page.
constexpr const char* kPoliticaDeConteudo =
    "default-src 'none'; script-src 'self'; style-src 'unsafe-inline'; img-src 'self'; form-action 'self'; "
    "frame-ancestors 'none'; base-uri 'none'";

}  // namespace

void responderPagina(httplib::Response& resposta, int status, std::string_view pagina, std::string_view titulo,
                     const ValoresPagina& valores, std::string_view moldura) {
  responderPaginaPronta(resposta, status, renderizarPagina(pagina, titulo, valores, moldura));
}

void responderPaginaPronta(httplib::Response& resposta, int status, std::string html) {
  resposta.status = status;
  // no-store keeps rendered pages, which may carry a per-browser CSRF token in a hidden field, out
  // of every cache.
  resposta.set_header("Cache-Control", "no-store");
  resposta.set_header("Content-Security-Policy", kPoliticaDeConteudo);
  resposta.set_header("Referrer-Policy", "same-origin");
  resposta.set_header("X-Content-Type-Options", "nosniff");
  resposta.set_content(std::move(html), "text/html; charset=utf-8");
}

}  // namespace estudix::vitrine
