/*
 * Implements the test browser. Every request carries an Origin built from the server's host, the
 * cookies gathered so far, and, once chegarPeloProxyDe was called, an X-Forwarded-For address.
 * Every response's Set-Cookie headers update the cookie map. abrir also records the page form's
 * 64-hex CSRF value, so a following enviar posts it.
 */
#include "navegador_em_teste.hpp"

#include <regex>

namespace estudix::vitrine::teste {

bool contem(const std::string& texto, const std::string& trecho) { return texto.find(trecho) != std::string::npos; }

httplib::Result NavegadorEmTeste::abrir(const std::string& caminho) {
  auto resposta = cliente_.Get(caminho.c_str(), cabecalhos());
  guardarCookies(resposta);
  std::smatch achado;
  // A page without that hidden field leaves the previous token in place.
  if (resposta && std::regex_search(resposta->body, achado, std::regex(R"(name="csrf" value="([0-9a-f]{64})\")"))) {
    csrf_ = achado[1];
  }
  return resposta;
}

httplib::Result NavegadorEmTeste::enviar(const std::string& caminho, httplib::Params campos) {
  // A caller's own "csrf", even an empty one, is kept, so tests can post a missing or wrong token.
  if (campos.find("csrf") == campos.end()) campos.emplace("csrf", csrf_);
  auto resposta = cliente_.Post(caminho.c_str(), cabecalhos(), campos);
  guardarCookies(resposta);
  return resposta;
}

httplib::Headers NavegadorEmTeste::cabecalhos() const {
  httplib::Headers cabecalhos{{"Origin", origem_}};
  std::string cookie;
  for (const auto& [nome, valor] : cookies_) cookie += (cookie.empty() ? "" : "; ") + nome + "=" + valor;
  if (!cookie.empty()) cabecalhos.emplace("Cookie", cookie);
  if (!encaminhadoDe_.empty()) cabecalhos.emplace("X-Forwarded-For", encaminhadoDe_);
  return cabecalhos;
}

void NavegadorEmTeste::guardarCookies(const httplib::Result& resposta) {
  if (!resposta) return;
  for (auto [item, fim] = resposta->headers.equal_range("Set-Cookie"); item != fim; ++item) {
    const auto& linha = item->second;
    auto igual = linha.find('=');
    auto nome = linha.substr(0, igual);
    // The value runs from after the first '=' up to the first ';'. For example, "s=abc; HttpOnly"
    // gives "abc". With no ';', npos makes substr take the rest of the line.
    auto valor = linha.substr(igual + 1, linha.find(';') - igual - 1);
    // An empty value or Max-Age=0 is the server clearing the cookie, so it is dropped instead of
    // being sent back.
    if (valor.empty() || contem(linha, "Max-Age=0")) {
      cookies_.erase(nome);
    } else {
      cookies_[nome] = valor;
    }
  }
}

}  // namespace estudix::vitrine::teste
