#pragma once
// A browser as the HTML pages see it: it keeps every cookie the server sets, takes the form's hidden CSRF value
// from the last page it opened, and sends our own Origin with its posts. Redirects are not followed, so tests
// read where they lead.

#include <httplib.h>

#include <map>
#include <string>

#include "processo_vitrine.hpp"

namespace estudix::vitrine::teste {

class NavegadorEmTeste {
 public:
  explicit NavegadorEmTeste(const ServidorEmTeste& servidor) : origem_("http://" + servidor.host()), cliente_(servidor.cliente()) {}

  httplib::Result abrir(const std::string& caminho);
  // Posts the fields with the last page's CSRF value (unless `campos` carries its own).
  httplib::Result enviar(const std::string& caminho, httplib::Params campos);
  const std::string& csrf() const { return csrf_; }
  // From now on the requests come as the trusted proxy passes them on: from `endereco`, in X-Forwarded-For.
  void chegarPeloProxyDe(std::string endereco) { encaminhadoDe_ = std::move(endereco); }

 private:
  httplib::Headers cabecalhos() const;
  void guardarCookies(const httplib::Result& resposta);

  std::string origem_;
  httplib::Client cliente_;
  std::map<std::string, std::string> cookies_;
  std::string csrf_;
  std::string encaminhadoDe_;
};

bool contem(const std::string& texto, const std::string& trecho);

}  // namespace estudix::vitrine::teste
