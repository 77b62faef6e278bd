/*
 * Posts the e-mail and password to the platform's login endpoint and turns the reply into one case
 * of ResultadoLoginPlataforma. A 200 body is checked field by field before it becomes LoginAceito;
 * a malformed body is a RespostaInesperada, not a success.
 */
#include "auth/login_plataforma.hpp"

namespace estudix::backend {

namespace {

using Json = nlohmann::json;

bool textoNaoVazio(const Json& objeto, const char* campo) {
  auto item = objeto.find(campo);
  // A missing field, a non-string field and an empty string all count as absent.
  return item != objeto.end() && item->is_string() && !item->get_ref<const std::string&>().empty();
}

ResultadoLoginPlataforma lerLoginAceito(const Json& corpo) {
  if (!corpo.is_object() || !textoNaoVazio(corpo, "token") || !corpo.contains("perfil"))
    return RespostaInesperada{"resposta de login sem token ou perfil"};
  const Json& perfil = corpo["perfil"];
  // The id may be an integer or a string. dump() keeps it as JSON text, so 42 is stored as 42 and
  // the string a1 is stored with its quotes.
  if (!perfil.is_object() || !textoNaoVazio(perfil, "nome") || !textoNaoVazio(perfil, "email") ||
      !perfil.contains("id") || !(perfil["id"].is_number_integer() || perfil["id"].is_string()))
    return RespostaInesperada{"perfil incompleto na resposta de login"};
  // The identity is kept as its JSON text so that it goes back to the page with the type the platform gave.
  return LoginAceito{corpo["token"].get<std::string>(),
                     PerfilPlataforma{perfil["id"].dump(), perfil["nome"].get<std::string>(),
                                      perfil["email"].get<std::string>()}};
}

std::string detailDe(const Json& corpo) {
  // Without a usable detail the answer is empty, and the caller falls back to its own default
  // text.
  if (corpo.is_object() && textoNaoVazio(corpo, "detail")) return corpo["detail"].get<std::string>();
  return {};
}

}  // namespace

ResultadoLoginPlataforma entrarNaPlataforma(const HttpPlataforma& plataforma, const std::string& email,
                                            const std::string& senha) {
  auto resposta = plataforma.chamar("POST", "/api/v1/auth/login", Json{{"email", email}, {"senha", senha}});
  // Checked before the status, since an unreachable platform has no status to switch on.
  if (resposta.inacessivel()) return PlataformaInacessivel{resposta.descricao()};
  switch (resposta.status) {
    case 200: return lerLoginAceito(resposta.corpo);
    case 401: return CredenciaisRecusadas{};
    case 429: return LoginBloqueado{detailDe(resposta.corpo)};
    // Any status not listed here is unexpected, and so does not allow an offline sign-in.
    default: return RespostaInesperada{resposta.descricao()};
  }
}

}  // namespace estudix::backend
