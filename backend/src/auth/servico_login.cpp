/*
 * Turns the platform's login answer into a local session or an HTTP error. An accepted login
 * refreshes the account, its stored password hash and its token, and clears the offline failure
 * count. A refused password is forgotten locally. Only an unreachable platform leads to
 * entrarOffline, which checks the kept hashes under the per-e-mail attempt limit.
 */
#include "auth/servico_login.hpp"

#include "auth/login_plataforma.hpp"
#include "comum/http_json.hpp"
#include "comum/relogio.hpp"
#include "comum/senha.hpp"

namespace estudix::backend {

namespace {

using http::ErroHttp;

// Merges the lambdas into one callable with all their operator() overloads, so std::visit calls
// the one for the variant's active case.
template <class... F>
struct Casos : F... {
  using F::operator()...;
};

// The same text whether the e-mail or the password was wrong.
ErroHttp credenciaisIncorretas() { return ErroHttp(401, "E-mail ou senha incorretos", "credenciais_invalidas"); }

ErroHttp muitasTentativas(std::string detail = {}) {
  // Uses the platform's own text when it gave one, else the default message.
  return ErroHttp(429, detail.empty() ? "Muitas tentativas de login. Aguarde alguns minutos e tente de novo." : detail,
                  "muitas_tentativas");
}

// Every attempt here comes from this computer; the limit is per e-mail.
constexpr std::string_view kEnderecoLocal = "local";

}  // namespace

LoginConcedido ServicoLogin::entrar(const std::string& email, const std::string& senha) {
  return std::visit(
      Casos{
          [&](const LoginAceito& aceito) {
            // Must run first: the local id it returns names the folder and keyring entry that the
            // token is stored under.
            auto contaId = contas_.registrarLoginOnline(aceito.perfil, seguranca::hashSenha(senha));
            cofre_.guardar(contaId, bancos_.pastaDaConta(contaId), aceito.tokenPlataforma);
            // Uses the e-mail as typed, the same key that entrarOffline reserves attempts under.
            limiteOffline_.esquecerFalhasDoEmail(email);
            registro_.info("login online da conta " + std::to_string(contaId));
            return LoginConcedido{sessoes_.abrir(contaId, ModoLogin::Online), ModoLogin::Online};
          },
          [&](const CredenciaisRecusadas&) -> LoginConcedido {
            // Runs before the throw, so a password changed online stops working offline at once.
            esquecerSenhaRecusada(email, senha);
            throw credenciaisIncorretas();
          },
          [&](const LoginBloqueado& bloqueado) -> LoginConcedido { throw muitasTentativas(bloqueado.detail); },
          [&](const PlataformaInacessivel& inacessivel) {
            registro_.aviso("plataforma inacessível no login (" + inacessivel.motivo + "); tentando offline");
            return entrarOffline(email, senha);
          },
          [&](const RespostaInesperada& inesperada) -> LoginConcedido {
            registro_.erro("resposta inesperada da plataforma no login: " + inesperada.motivo);
            throw ErroHttp(502, "A plataforma Estudix respondeu de forma inesperada. Tente novamente mais tarde.",
                           "plataforma_resposta_invalida");
          },
      },
      entrarNaPlataforma(plataforma_, email, senha));
}

LoginConcedido ServicoLogin::entrarOffline(const std::string& email, const std::string& senha) {
  auto contas = contas_.comEmail(email);
  // Accounts whose password was forgotten can no longer sign in offline, so they do not count
  // here.
  std::erase_if(contas, [](const Conta& conta) { return !conta.senhaHash; });
  if (contas.empty()) {
    throw ErroHttp(503,
                   "Sem conexão com a plataforma Estudix. O primeiro login nesta máquina precisa de internet.",
                   "primeiro_login_requer_internet");
  }
  // Counted before the check (and forgiven when right), so concurrent guesses cannot slip past the limit.
  if (limiteOffline_.reservarTentativa(email, kEnderecoLocal, segundosDesdeEpoca())) throw muitasTentativas();
  // Accounts come newest login first. If two accounts under one e-mail share a password, the more
  // recent one is opened.
  for (const auto& conta : contas) {
    if (seguranca::verificarSenha(*conta.senhaHash, senha)) {
      limiteOffline_.esquecerFalhasDoEmail(email);
      registro_.info("login offline da conta " + std::to_string(conta.id));
      return LoginConcedido{sessoes_.abrir(conta.id, ModoLogin::Offline), ModoLogin::Offline};
    }
  }
  registro_.aviso("login offline recusado");
  throw credenciaisIncorretas();
}

void ServicoLogin::esquecerSenhaRecusada(const std::string& email, const std::string& senha) {
  // A password the platform no longer accepts (changed or reset online) must stop opening the studio offline.
  for (const auto& conta : contas_.comEmail(email)) {
    // Only accounts whose kept hash matches the refused password are cleared. An account under the
    // same e-mail with a different kept password keeps working offline.
    if (conta.senhaHash && seguranca::verificarSenha(*conta.senhaHash, senha)) {
      contas_.esquecerSenha(conta.id);
      registro_.info("senha recusada pela plataforma esquecida para a conta " + std::to_string(conta.id));
    }
  }
}

}  // namespace estudix::backend
