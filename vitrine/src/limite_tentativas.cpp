/*
 * Counts failed sign-ins in `falhas_login`, one row per failure, holding the trimmed e-mail and
 * the client address. esperaNecessaria checks both counters in a single read and turns the later
 * unblock moment into seconds to wait. registrarFalha prunes rows older than the window and
 * inserts the new failure in one transaction. esquecerFalhasDoEmail deletes an e-mail's rows.
 * Every path trims the e-mail the same way, so all of them work on the same key.
 */
#include "limite_tentativas.hpp"

#include <algorithm>
#include <string>

#include "comum/campos_json.hpp"

namespace estudix::vitrine {

namespace {

// The limit-th most recent failure inside the window: when it leaves the window the count drops below the
// limit, so it alone fixes how long to wait. `coluna` is one of two fixed names, never outside input.
std::optional<std::int64_t> fimDoBloqueio(banco::Conexao& conexao, std::string_view coluna,
                                          std::string_view chave, int limite, std::int64_t janela,
                                          std::int64_t agora) {
  std::string sql = "SELECT ocorrida_em FROM falhas_login WHERE " + std::string(coluna) +
                    " = ? AND ocorrida_em > ? ORDER BY ocorrida_em DESC LIMIT 1 OFFSET ?";
  auto consulta = conexao.preparar(sql);
  // Worked example: limit 5, window 900, agora 10000. The 5th newest failure after 9100, say at
  // 9400, gives 10300, the moment it falls out of the window. With fewer than 5 rows the offset
  // finds nothing, so there is no block.
  consulta.com(chave, agora - janela, limite - 1);
  if (!consulta.proximaLinha()) return std::nullopt;
  return consulta.inteiro(0) + janela;
}

}  // namespace

std::optional<std::int64_t> LimiteTentativas::esperaNecessaria(std::string_view email, std::string_view endereco,
                                                              std::int64_t agora) {
  std::string chaveEmail = http::aparar(email);
  auto fim = banco_.ler([&](banco::Conexao& conexao) {
    auto porEmail = fimDoBloqueio(conexao, "email", chaveEmail, regra_.maxFalhasPorEmail, regra_.janelaSegundos, agora);
    auto porEndereco =
        fimDoBloqueio(conexao, "endereco", endereco, regra_.maxFalhasPorEndereco, regra_.janelaSegundos, agora);
    // std::max on optionals treats nullopt as the smallest value, so a block from either counter
    // wins, and when both block the later end is kept.
    return std::max(porEmail, porEndereco);
  });
  if (!fim) return std::nullopt;
  // The row is strictly inside the window, so fim is already past agora; the floor of 1 still
  // guarantees a blocked caller is never told to wait zero seconds.
  return std::max<std::int64_t>(1, *fim - agora);
}

void LimiteTentativas::registrarFalha(std::string_view email, std::string_view endereco, std::int64_t agora) {
  std::string chaveEmail = http::aparar(email);
  banco_.transacao([&](banco::Conexao& conexao) {
    // Pruning on each write keeps the table to about one window. The reads filter by time on their
    // own, so a stale row that survives is never counted.
    conexao.preparar("DELETE FROM falhas_login WHERE ocorrida_em <= ?").com(agora - regra_.janelaSegundos).executar();
    conexao.preparar("INSERT INTO falhas_login (email, endereco, ocorrida_em) VALUES (?, ?, ?)")
        .com(chaveEmail, endereco, agora)
        .executar();
  });
}

void LimiteTentativas::esquecerFalhasDoEmail(std::string_view email) {
  banco_.transacao([&](banco::Conexao& conexao) { vitrine::esquecerFalhasDoEmail(conexao, email); });
}

// Takes an open connection so a caller can clear an account's failures inside its own transaction;
// the member function wraps it in a fresh one.
void esquecerFalhasDoEmail(banco::Conexao& conexao, std::string_view email) {
  conexao.preparar("DELETE FROM falhas_login WHERE email = ?").com(http::aparar(email)).executar();
}

}  // namespace estudix::vitrine
