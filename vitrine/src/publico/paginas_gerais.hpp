#pragma once
// What every site answers besides its pages: /robots.txt (galleries stay out of search engines), /favicon.ico,
// and a page in Portuguese instead of JSON when a person's browser asks for an address that does not exist.

#include <httplib.h>

#include <string_view>

namespace estudix::vitrine {

void registrarPaginasGerais(httplib::Server& servidor);

// Replaces the error handler so a bodiless 404 outside `/api/` is an HTML page; the API keeps its JSON errors.
// Call after the JSON error boundary is installed.
void instalarPaginasDeErro(httplib::Server& servidor);

std::string_view iconeDoSite();

}  // namespace estudix::vitrine
