/*
 * Asks the storefront to look up or anonymise the buyer with a given e-mail. Both public functions
 * go through `chamar` and differ only in the path and the word used in failure messages. The
 * result is either success with the JSON object, or failure with a message that tells apart no
 * session token, an unreachable storefront and a refused request.
 */
#include "privacidade/compradores_plataforma.hpp"

namespace estudix::privacidade {

namespace {

RespostaCompradores chamar(const backend::HttpPlataforma& plataforma, const std::optional<std::string>& token,
                           const std::string& caminho, const std::string& email, const std::string& feito) {
  // Without a token no request is sent. The message completes with `feito`, giving for example
  // "não foram consultados".
  if (!token)
    return {false, "Sem conexão com a vitrine nesta sessão (o login foi feito sem internet): os dados da vitrine "
                   "não foram " + feito + ".", nullptr};
  auto resposta = plataforma.chamar("POST", caminho, http::Json{{"email", email}}, token);
  // Only status 200 with an object body counts as success. A 200 with any other body is reported
  // as refused.
  if (resposta.status == 200 && resposta.corpo.is_object()) return {true, "", std::move(resposta.corpo)};
  if (resposta.inacessivel())
    return {false, "A vitrine não respondeu (" + resposta.descricao() + "): os dados da vitrine não foram " + feito + ".",
            nullptr};
  // Any other answer, such as a 403, becomes a refusal carrying the response's description.
  return {false, "A vitrine recusou o pedido (" + resposta.descricao() + ").", nullptr};
}

}  // namespace

RespostaCompradores consultarComprador(const backend::HttpPlataforma& plataforma,
                                       const std::optional<std::string>& token, const std::string& email) {
  return chamar(plataforma, token, "/api/v1/compradores/consultar", email, "consultados");
}

RespostaCompradores anonimizarComprador(const backend::HttpPlataforma& plataforma,
                                        const std::optional<std::string>& token, const std::string& email) {
  return chamar(plataforma, token, "/api/v1/compradores/anonimizar", email, "anonimizados");
}

}  // namespace estudix::privacidade
