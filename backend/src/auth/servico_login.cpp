#include "auth/servico_login.hpp"

#include "auth/login_plataforma.hpp"
#include "comum/http_json.hpp"
#include "comum/senha.hpp"

namespace estudix::backend {

namespace {

using http::ErroHttp;

template <class... F>
struct Casos : F... {
  using F::operator()...;
};

ErroHttp credenciaisIncorretas() { return ErroHttp(401, "E-mail ou senha incorretos", "credenciais_invalidas"); }

}  // namespace

LoginConcedido ServicoLogin::entrar(const std::string& email, const std::string& senha) {
  return std::visit(
      Casos{
          [&](const LoginAceito& aceito) {
            auto contaId = contas_.registrarLoginOnline(aceito.perfil, seguranca::hashSenha(senha));
            cofre_.guardar(contaId, bancos_.pastaDaConta(contaId), aceito.tokenPlataforma);
            registro_.info("login online da conta " + std::to_string(contaId));
            return LoginConcedido{sessoes_.abrir(contaId, ModoLogin::Online), ModoLogin::Online};
          },
          [&](const CredenciaisRecusadas&) -> LoginConcedido {
            esquecerSenhaRecusada(email, senha);
            throw credenciaisIncorretas();
          },
          [&](const LoginBloqueado& bloqueado) -> LoginConcedido {
            throw ErroHttp(429,
                           bloqueado.detail.empty()
                               ? "Muitas tentativas de login. Aguarde alguns minutos e tente de novo."
                               : bloqueado.detail,
                           "muitas_tentativas");
          },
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
  bool algumaSenhaGuardada = false;
  for (const auto& conta : contas_.comEmail(email)) {
    if (!conta.senhaHash) continue;
    algumaSenhaGuardada = true;
    if (seguranca::verificarSenha(*conta.senhaHash, senha)) {
      registro_.info("login offline da conta " + std::to_string(conta.id));
      return LoginConcedido{sessoes_.abrir(conta.id, ModoLogin::Offline), ModoLogin::Offline};
    }
  }
  if (!algumaSenhaGuardada) {
    throw ErroHttp(503,
                   "Sem conexão com a plataforma Estudix. O primeiro login nesta máquina precisa de internet.",
                   "primeiro_login_requer_internet");
  }
  throw credenciaisIncorretas();
}

void ServicoLogin::esquecerSenhaRecusada(const std::string& email, const std::string& senha) {
  // A password the platform no longer accepts (changed or reset online) must stop opening the studio offline.
  for (const auto& conta : contas_.comEmail(email)) {
    if (conta.senhaHash && seguranca::verificarSenha(*conta.senhaHash, senha)) {
      contas_.esquecerSenha(conta.id);
      registro_.info("senha recusada pela plataforma esquecida para a conta " + std::to_string(conta.id));
    }
  }
}

}  // namespace estudix::backend
