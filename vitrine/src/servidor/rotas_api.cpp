/*
 * Registers the JSON API routes: a health check, login, the account's profile, changing its time
 * zone, and logout. Every handler except /health captures the shared ContextoVitrine by reference,
 * so the context must outlive the server. Login passes through the attempt limiter before the
 * credentials are checked, and it answers with a fresh token plus the profile that perfilJson
 * builds. The other account routes begin with exigirConta.
 */
#include "servidor/rotas_api.hpp"

#include <string>

#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "servidor/endereco_cliente.hpp"
#include "contas/regras_conta.hpp"
#include "comum/relogio.hpp"
#include "contas/autenticacao.hpp"
#include "contas/fuso_horario.hpp"
#include "servidor/servidor.hpp"
#include "contas/tokens_acesso.hpp"

namespace estudix::vitrine {

namespace {

using http::ErroHttp;
using http::Json;

// Longer than any accepted password, yet short enough that nobody makes us hash megabytes.
constexpr size_t kMaxCaracteresSenhaNoLogin = 1024;

// The time zone is looked up in the database by account id, not taken from the Conta, so a zone
// that was just changed already shows up here.
Json perfilJson(ContextoVitrine& contexto, const Conta& conta) {
  return Json{{"id", conta.id},
              {"nome", conta.nome},
              {"email", conta.email},
              {"fuso_horario", fusoHorarioDaConta(contexto.banco, conta.id)}};
}

void entrar(ContextoVitrine& contexto, const httplib::Request& requisicao, httplib::Response& resposta) {
  Json corpo = corpoJson(requisicao);
  std::string email = http::textoObrigatorio(corpo, "email", kMaxCaracteresEmail);
  std::string senha = http::textoLiteral(corpo, "senha", kMaxCaracteresSenhaNoLogin);
  // The address goes into the attempt limiter and the log; proxyConfiavel decides how it is read
  // from the request.
  const std::string endereco = enderecoDoCliente(requisicao, contexto.proxyConfiavel);
  auto agora = segundosDesdeEpoca();

  // Counted as a failure before the password is checked, and forgiven below when it was right.
  if (auto espera = contexto.limite.reservarTentativa(email, endereco, agora)) {
    // Retry-After carries the wait that the limiter returned for this email and address.
    resposta.set_header("Retry-After", std::to_string(*espera));
    throw ErroHttp(429, "Muitas tentativas de login. Aguarde alguns minutos e tente de novo.", "muitas_tentativas");
  }
  auto conta = conferirCredenciais(contexto, email, senha);
  if (!conta) {
    // Only the client address is logged on a refusal, and the attempt reserved above stays counted
    // as a failure.
    contexto.registro.aviso("login recusado de " + endereco);
    throw ErroHttp(401, "E-mail ou senha incorretos", "credenciais_invalidas");
  }
  // A correct password clears this email's recorded failures, so a user who gets in is not drawn
  // toward the 429 by earlier typos.
  contexto.limite.esquecerFalhasDoEmail(email);
  std::string token = emitirToken(contexto.banco, conta->id, agora);
  contexto.registro.info("login da conta " + std::to_string(conta->id));
  http::responderJson(resposta, Json{{"token", token}, {"perfil", perfilJson(contexto, *conta)}});
}

}  // namespace

void registrarRotasApi(httplib::Server& servidor, ContextoVitrine& contexto) {
  // Needs neither an account nor the context, so it keeps answering while the other routes are
  // busy.
  servidor.Get("/health", [](const httplib::Request&, httplib::Response& resposta) {
    http::responderJson(resposta, Json{{"status", "ok"}});
  });
  servidor.Post("/api/v1/auth/login", [&contexto](const httplib::Request& requisicao, httplib::Response& resposta) {
    entrar(contexto, requisicao, resposta);
  });
  servidor.Get("/api/v1/conta", [&contexto](const httplib::Request& requisicao, httplib::Response& resposta) {
    http::responderJson(resposta, perfilJson(contexto, exigirConta(contexto, requisicao)));
  });
  servidor.Put("/api/v1/conta/fuso-horario",
               [&contexto](const httplib::Request& requisicao, httplib::Response& resposta) {
                 auto conta = exigirConta(contexto, requisicao);
                 Json corpo = corpoJson(requisicao);
                 // The zone name is capped at 64 characters here; whether the name is accepted is
                 // left to definirFusoHorario.
                 definirFusoHorario(contexto.banco, conta.id, http::textoObrigatorio(corpo, "fuso_horario", 64));
                 contexto.registro.info("fuso horário da conta " + std::to_string(conta.id) + " alterado");
                 // conta was read before the change, but perfilJson fetches the zone by id, so the
                 // answer shows the new zone.
                 http::responderJson(resposta, perfilJson(contexto, conta));
               });
  servidor.Post("/api/v1/auth/sair", [&contexto](const httplib::Request& requisicao, httplib::Response& resposta) {
    // The returned account is discarded: the call only requires a valid login before the bearer
    // token is revoked.
    exigirConta(contexto, requisicao);
    revogarToken(contexto.banco, tokenPortador(requisicao));
    http::responderJson(resposta, Json{{"ok", true}});
  });
}

}  // namespace estudix::vitrine
