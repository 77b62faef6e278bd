/*
 * Turns a request into the account it speaks for, and an e-mail and password into an account.
 * tokenPortador reads the bearer token from the Authorization header; exigirConta resolves it
 * through contaDoToken at the current time. Every failure on that path ends in the same 401.
 */
#include "contas/autenticacao.hpp"

#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "comum/relogio.hpp"
#include "comum/senha.hpp"
#include "contas/tokens_acesso.hpp"

namespace estudix::vitrine {

namespace {

[[noreturn]] void naoAutenticado() {
  throw http::ErroHttp(401, "Sessão inválida ou expirada. Entre novamente.", "nao_autenticado");
}

}  // namespace

std::string tokenPortador(const httplib::Request& requisicao) {
  const std::string cabecalho = requisicao.get_header_value("Authorization");
  constexpr std::string_view prefixo = "bearer ";
  // A header no longer than the prefix, such as exactly "Bearer ", carries no token and is refused
  // before the prefix is compared.
  if (cabecalho.size() <= prefixo.size()) naoAutenticado();
  for (size_t i = 0; i < prefixo.size(); ++i) {
    // The scheme is matched case-insensitively, so "Bearer", "bearer" and "BEARER" all pass.
    if (std::tolower(static_cast<unsigned char>(cabecalho[i])) != prefixo[i]) naoAutenticado();
  }
  return http::aparar(std::string_view(cabecalho).substr(prefixo.size()));
}

Conta exigirConta(ContextoVitrine& contexto, const httplib::Request& requisicao) {
  auto conta = contaDoToken(contexto.banco, tokenPortador(requisicao), segundosDesdeEpoca());
  if (!conta) naoAutenticado();
  return *conta;
}

std::optional<Conta> conferirCredenciais(ContextoVitrine& contexto, std::string_view email, std::string_view senha) {
  auto conta = buscarContaPorEmail(contexto.banco, email);
  bool senhaConfere = seguranca::verificarSenha(conta ? conta->senhaHash : contexto.hashFicticio, senha);
  if (!conta || !senhaConfere) return std::nullopt;
  return conta->conta;
}

}  // namespace estudix::vitrine
