/*
 * Registers the two auth routes. A public POST /auth/login hands the e-mail and password to the
 * login service and answers its bearer token and mode. A protected GET /auth/me answers the
 * signed-in account's profile together with the session's mode.
 */
#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

// The e-mail limit is the address standard's; the password one is generous but keeps hashing bounded.
constexpr std::size_t kMaximoEmail = 254;
constexpr std::size_t kMaximoSenha = 1024;

http::Json perfilJson(const PerfilPlataforma& perfil, ModoLogin modo) {
  // plataformaId holds the platform's id as JSON text, so parsing it back gives a number as a
  // number and a string as a string.
  return {{"id", http::Json::parse(perfil.plataformaId)},
          {"nome", perfil.nome},
          {"email", perfil.email},
          {"modo", nomeDoModo(modo)}};
}

}  // namespace

void registrarRotasAuth(Rotas& rotas, Nucleo& nucleo) {
  rotas.publica(Metodo::Post, "/auth/login", [&nucleo](const httplib::Request& req, httplib::Response& res) {
    auto corpo = http::lerObjetoJson(req);
    auto email = http::textoObrigatorio(corpo, "email", kMaximoEmail);
    // The password length is capped before it reaches hashing or the platform.
    auto senha = http::textoLiteral(corpo, "senha", kMaximoSenha);
    auto concedido = nucleo.login.entrar(email, senha);
    http::responderJson(res, {{"access_token", concedido.token},
                              {"token_type", "bearer"},
                              {"modo", nomeDoModo(concedido.modo)}});
  });

  rotas.protegida(Metodo::Get, "/auth/me",
                  [&nucleo](const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
                    auto conta = nucleo.contas.porId(ctx.contaId);
                    // When the session's account row is no longer found, 401 sends the page back
                    // to sign-in.
                    if (!conta) throw http::ErroHttp(401, "Conta não encontrada. Entre novamente.", "nao_autenticado");
                    http::responderJson(res, perfilJson(conta->perfil, ctx.modo));
                  });
}

}  // namespace estudix::backend
