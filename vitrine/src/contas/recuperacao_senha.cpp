/*
 * Password recovery by one-time link. pedirRecuperacao stores the hash of a fresh token inside the
 * rate limiter's transaction. tokenDeRecuperacaoValido checks a token against unused, unexpired
 * requests. redefinirSenha replaces the password, marks the account's open requests used, revokes
 * its access tokens and clears its sign-in failures. Only the token's hash is written to the
 * database.
 */
#include "contas/recuperacao_senha.hpp"

#include "comum/senha.hpp"
#include "comum/token.hpp"
#include "contas/limite_tentativas.hpp"
#include "contas/tokens_acesso.hpp"

namespace estudix::vitrine {

namespace {

constexpr const char* kSelecionarPedidoValido =
    "SELECT p.id, c.id, c.nome, c.email FROM pedidos_recuperacao p JOIN contas c ON c.id = p.conta_id "
    "WHERE p.token_hash = ? AND p.usado_em IS NULL AND p.expira_em > ?";

}  // namespace

RespostaAoPedido pedirRecuperacao(banco::Banco& banco, LimiteTentativas& limite, std::string_view email,
                                  std::string_view endereco, std::int64_t agora) {
  // A token is generated, and the attempt counted, even for an unknown e-mail, so both cases take
  // the same path through the limiter.
  auto conta = buscarContaPorEmail(banco, email);
  std::string token = seguranca::gerarToken();
  std::string hash = seguranca::hashToken(token);
  auto espera = limite.reservarTentativa(email, endereco, agora, [&](banco::Conexao& conexao) {
    // Expired requests are purged on every allowed attempt, whether or not the e-mail has an
    // account.
    conexao.preparar("DELETE FROM pedidos_recuperacao WHERE expira_em <= ?").com(agora).executar();
    if (!conta) return;
    conexao
        .preparar("INSERT INTO pedidos_recuperacao (conta_id, token_hash, criado_em, expira_em) VALUES (?, ?, ?, ?)")
        .com(conta->conta.id, hash, agora, agora + kValidadeRecuperacaoSegundos)
        .executar();
  });
  // A refused attempt or an unknown e-mail yields no token; the caller gets only the wait, if any.
  if (espera || !conta) return {espera, std::nullopt};
  return {std::nullopt, PedidoDeRecuperacao{conta->conta, token}};
}

bool tokenDeRecuperacaoValido(banco::Banco& banco, std::string_view token, std::int64_t agora) {
  std::string hash = seguranca::hashToken(token);
  return banco.ler([&](banco::Conexao& conexao) {
    return conexao.preparar(kSelecionarPedidoValido).com(hash, agora).proximaLinha();
  });
}

bool redefinirSenha(banco::Banco& banco, std::string_view token, std::string_view novaSenha, std::int64_t agora) {
  if (!tokenDeRecuperacaoValido(banco, token, agora)) return false;
  std::string novoHash = seguranca::hashSenha(novaSenha);
  std::string hash = seguranca::hashToken(token);
  // Validity is checked again inside the transaction: two submissions of the same link race here.
  return banco.transacao([&](banco::Conexao& conexao) {
    auto pedido = conexao.preparar(kSelecionarPedidoValido);
    pedido.com(hash, agora);
    if (!pedido.proximaLinha()) return false;
    Conta conta = lerConta(pedido, 1);
    gravarSenhaHash(conexao, conta.id, novoHash);
    // Every open request of the account is marked used, not only this one, so older links stop
    // working as well.
    conexao.preparar("UPDATE pedidos_recuperacao SET usado_em = ? WHERE conta_id = ? AND usado_em IS NULL")
        .com(agora, conta.id)
        .executar();
    revogarTokensDaConta(conexao, conta.id);
    esquecerFalhasDoEmail(conexao, conta.email);
    return true;
  });
}

}  // namespace estudix::vitrine
