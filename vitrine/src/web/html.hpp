#pragma once
// Server-side HTML for the account pages: escaping and a tiny template language.
//
// Templates use {{nome}} for a value that is HTML-escaped and {{{nome}}} for trusted markup produced by
// this program (a rendered fragment). Unknown names render as nothing, so a page never shows raw braces.

#include <httplib.h>

#include <map>
#include <string>
#include <string_view>

#include "comum/html.hpp"

namespace estudix::vitrine {

using ValoresPagina = std::map<std::string, std::string, std::less<>>;

std::string preencherModelo(std::string_view modelo, const ValoresPagina& valores);

// A whole document: the named page's template filled with `valores`, inside a layout: `base` (the narrow card
// of the account forms) or `base-galeria` (the wide pages clients open).
std::string renderizarPagina(std::string_view nomePagina, std::string_view titulo,
                              const ValoresPagina& valores = {}, std::string_view moldura = "base");
// Replies with a page already rendered, with the same headers as `responderPagina`.
void responderPaginaPronta(httplib::Response& resposta, int status, std::string html);

// Replies with a rendered page and the headers every page carries (no caching, a strict content policy).
void responderPagina(httplib::Response& resposta, int status, std::string_view pagina, std::string_view titulo,
                     const ValoresPagina& valores = {}, std::string_view moldura = "base");

}  // namespace estudix::vitrine
