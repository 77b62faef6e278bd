/*
 * Reads the fields and cookies of HTML form posts and decides whether a post came from this site's
 * own pages. prepararCsrf reuses or issues a random token in a cookie, and the page repeats that
 * token in a hidden field; envioDoProprioSite later checks the Origin header against Host and
 * compares the cookie with the posted field. The two steps share only the cookie and field names
 * and the token shape that pareceToken checks, so a form's post can pass only after prepararCsrf
 * has run for that browser.
 */
#include "web/formulario.hpp"

#include <sodium.h>

#include "comum/http_json.hpp"
#include "comum/token.hpp"
#include "servidor/servidor.hpp"

namespace estudix::vitrine {

namespace {

// libsodium's comparison takes the same time wherever the first differing byte is, so response
// timing tells nothing about how much of the token matched; the early length check reveals only
// the length, which is 64 for every well-formed token.
bool iguaisEmTempoConstante(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// "http://host:porta" (or https) naming the Host the request was sent to.
bool origemEhOHost(std::string_view origem, std::string_view host) {
  for (std::string_view esquema : {"http://", "https://"}) {
    if (origem.starts_with(esquema)) return !host.empty() && origem.substr(esquema.size()) == host;
  }
  return false;
}

}  // namespace

bool pareceToken(std::string_view valor) {
  return valor.size() == 64 && valor.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

httplib::Params camposDoFormulario(const httplib::Request& requisicao) {
  // The size is checked before any parsing, so an oversized body gets 413 whatever its content
  // type.
  if (requisicao.body.size() > kMaxBytesCorpo) {
    throw http::ErroHttp(413, "O corpo da requisição é grande demais.", "corpo_grande_demais");
  }
  httplib::Params campos;
  // Any other content type, multipart included, yields no fields, so every lookup returns "" and
  // the CSRF comparison fails.
  if (requisicao.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
    httplib::detail::parse_query_text(requisicao.body, campos);
  }
  return campos;
}

// An absent field and an empty field both come back as "".
std::string campo(const httplib::Params& campos, std::string_view nome) {
  auto it = campos.find(std::string(nome));
  return it == campos.end() ? std::string{} : it->second;
}

std::string valorDoCookie(const httplib::Request& requisicao, std::string_view nome) {
  const std::string todos = requisicao.get_header_value("Cookie");
  std::string_view cabecalho = todos;
  while (!cabecalho.empty()) {
    size_t fim = cabecalho.find(';');
    std::string_view par = cabecalho.substr(0, fim);
    cabecalho = fim == std::string_view::npos ? std::string_view{} : cabecalho.substr(fim + 1);
    size_t inicio = par.find_first_not_of(' ');
    if (inicio == std::string_view::npos) continue;
    par.remove_prefix(inicio);
    // Requiring '=' right after the name keeps "vitrine_csrf2=x" from matching "vitrine_csrf"; the
    // first matching pair wins, and only leading spaces are trimmed.
    if (par.size() > nome.size() && par.starts_with(nome) && par[nome.size()] == '=') {
      return std::string(par.substr(nome.size() + 1));
    }
  }
  return {};
}

std::string prepararCsrf(const httplib::Request& requisicao, httplib::Response& resposta, bool cookieSeguro) {
  std::string atual = valorDoCookie(requisicao, kCookieCsrf);
  // A well-formed existing cookie is kept, so several open tabs share one valid token; an absent
  // or malformed one is replaced.
  if (pareceToken(atual)) return atual;
  std::string novo = seguranca::gerarToken();
  std::string cookie = std::string(kCookieCsrf) + "=" + novo + "; Path=/; HttpOnly; SameSite=Strict";
  if (cookieSeguro) cookie += "; Secure";
  resposta.set_header("Set-Cookie", cookie);
  return novo;
}

bool envioDoProprioSite(const httplib::Request& requisicao, const httplib::Params& campos) {
  // Browsers send "null" when a privacy setting hides the origin; the token alone decides then.
  const std::string origem = requisicao.get_header_value("Origin");
  if (!origem.empty() && origem != "null" && !origemEhOHost(origem, requisicao.get_header_value("Host"))) {
    return false;
  }
  std::string doCookie = valorDoCookie(requisicao, kCookieCsrf);
  // Checking the cookie's shape first matters: an empty cookie and an empty field would otherwise
  // compare equal and pass.
  return pareceToken(doCookie) && iguaisEmTempoConstante(doCookie, campo(campos, kCampoCsrf));
}

}  // namespace estudix::vitrine
