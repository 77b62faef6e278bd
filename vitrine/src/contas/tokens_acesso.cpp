/*
 * Stores bearer tokens as hashes with an expiry, looks them up to find the signed-in account, and
 * deletes them on sign-out or password reset. The plain token leaves only through emitirToken's
 * return value, and every later call hashes what the client presents and matches that hash.
 */
#include "contas/tokens_acesso.hpp"

#include "comum/token.hpp"

namespace estudix::vitrine {

std::string emitirToken(banco::Banco& banco, std::int64_t contaId, std::int64_t agora) {
  std::string token = seguranca::gerarToken();
  // The sweep and the insert share one transaction. A row whose expira_em equals agora counts as
  // expired, which matches the strict > in contaDoToken.
  banco.transacao([&](banco::Conexao& conexao) {
    // Expired tokens of the account are swept here so the table does not grow with every sign-in.
    conexao.preparar("DELETE FROM tokens WHERE conta_id = ? AND expira_em <= ?").com(contaId, agora).executar();
    conexao.preparar("INSERT INTO tokens (hash, conta_id, criado_em, expira_em) VALUES (?, ?, ?, ?)")
        .com(seguranca::hashToken(token), contaId, agora, agora + kValidadeTokenSegundos)
        .executar();
  });
  return token;
}

std::optional<Conta> contaDoToken(banco::Banco& banco, std::string_view token, std::int64_t agora) {
  std::string hash = seguranca::hashToken(token);
  return banco.ler([&](banco::Conexao& conexao) -> std::optional<Conta> {
    auto consulta = conexao.preparar(
        "SELECT c.id, c.nome, c.email FROM tokens t JOIN contas c ON c.id = t.conta_id "
        "WHERE t.hash = ? AND t.expira_em > ?");
    consulta.com(hash, agora);
    // Only the first row is read, and an unknown or expired token gives nullopt.
    if (!consulta.proximaLinha()) return std::nullopt;
    return lerConta(consulta);
  });
}

// An unknown token deletes nothing and reports nothing.
void revogarToken(banco::Banco& banco, std::string_view token) {
  std::string hash = seguranca::hashToken(token);
  banco.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("DELETE FROM tokens WHERE hash = ?").com(hash).executar();
  });
}

void revogarTokensDaConta(banco::Conexao& conexao, std::int64_t contaId) {
  conexao.preparar("DELETE FROM tokens WHERE conta_id = ?").com(contaId).executar();
}

}  // namespace estudix::vitrine
