/*
 * Registers the public privacy page and two JSON routes that look up and anonymise a buyer by the
 * e-mail sent in a JSON body. Both routes resolve the signed-in account first, and each query is
 * limited to that account's id.
 */
#include "privacidade/rotas_privacidade.hpp"

#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "contas/autenticacao.hpp"
#include "contas/regras_conta.hpp"
#include "privacidade/compradores.hpp"
#include "servidor/servidor.hpp"
#include "web/html.hpp"

namespace estudix::vitrine {

namespace {

using http::Json;

std::string emailDoCorpo(const httplib::Request& requisicao) {
  // The required "email" field of the JSON body, capped at kMaxCaracteresEmail characters.
  return http::textoObrigatorio(corpoJson(requisicao), "email", kMaxCaracteresEmail);
}

}  // namespace

void registrarRotasPrivacidade(httplib::Server& servidor, ContextoVitrine& contexto) {
  servidor.Get("/privacidade", [](const httplib::Request&, httplib::Response& resposta) {
    responderPagina(resposta, 200, "privacidade", "Privacidade", {}, "base-galeria");
  });
  // The e-mail travels in the body: addresses end up in logs.
  servidor.Post("/api/v1/compradores/consultar",
                [&contexto](const httplib::Request& requisicao, httplib::Response& resposta) {
                  auto conta = exigirConta(contexto, requisicao);
                  auto email = emailDoCorpo(requisicao);
                  // A context without an orders service answers an empty list instead of a lookup.
                  auto pedidos = contexto.pedidos ? contexto.pedidos->doComprador(conta.id, email) : std::vector<Json>{};
                  http::responderJson(resposta, Json{{"pedidos", pedidos}});
                });
  servidor.Post("/api/v1/compradores/anonimizar",
                [&contexto](const httplib::Request& requisicao, httplib::Response& resposta) {
                  auto conta = exigirConta(contexto, requisicao);
                  auto ids = anonimizarComprador(contexto.banco, conta.id, emailDoCorpo(requisicao));
                  // The log names the account and the count only, never the buyer's e-mail.
                  contexto.registro.info("comprador anonimizado pela conta " + std::to_string(conta.id) + " (" +
                                         std::to_string(ids.size()) + " pedidos)");
                  // For example, two orders give {"anonimizados": 2, "pedidos": [7, 9]}; an e-mail
                  // with no orders gives 0 and [].
                  http::responderJson(resposta, Json{{"anonimizados", ids.size()}, {"pedidos", ids}});
                });
}

}  // namespace estudix::vitrine
