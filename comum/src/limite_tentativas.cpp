/*
 * Throttles attempts per email and per address. Each attempt's time is stored in a table, and new
 * attempts are refused while too many fall inside a sliding window. espera and registrar do the
 * work on a connection they are given. reservarTentativa checks and records inside one transaction
 * callback. esperaNecessaria only reads, and registrarFalha only records.
 */
#include "comum/limite_tentativas.hpp"

#include <algorithm>
#include <string>

#include "comum/campos_json.hpp"

namespace estudix {

namespace {

// The limit-th most recent attempt inside the window: when it leaves the window the count drops below the
// limit, so it alone fixes how long to wait. `tabela` and `coluna` are fixed names, never outside input.
std::optional<std::int64_t> fimDoBloqueio(banco::Conexao& conexao, const std::string& tabela,
                                          std::string_view coluna, std::string_view chave, int limite,
                                          std::int64_t janela, std::int64_t agora) {
  // OFFSET limite-1 picks the limite-th newest attempt in the window. With limit 5 and a 900 s
  // window, a fifth-newest attempt at t=1000 makes the block end at 1900. With fewer than 5 rows
  // there is no result and no block.
  std::string sql = "SELECT ocorrida_em FROM " + tabela + " WHERE " + std::string(coluna) +
                    " = ? AND ocorrida_em > ? ORDER BY ocorrida_em DESC LIMIT 1 OFFSET ?";
  auto consulta = conexao.preparar(sql);
  consulta.com(chave, agora - janela, limite - 1);
  if (!consulta.proximaLinha()) return std::nullopt;
  return consulta.inteiro(0) + janela;
}

}  // namespace

std::optional<std::int64_t> LimiteTentativas::espera(banco::Conexao& conexao, std::string_view email,
                                                     std::string_view endereco, std::int64_t agora) {
  // The email is trimmed here and in registrar, so lookups and inserts use the same key; the
  // address is used as given.
  std::string chaveEmail = http::aparar(email);
  auto porEmail =
      fimDoBloqueio(conexao, tabela_, "email", chaveEmail, regra_.maxFalhasPorEmail, regra_.janelaSegundos, agora);
  auto porEndereco = fimDoBloqueio(conexao, tabela_, "endereco", endereco, regra_.maxFalhasPorEndereco,
                                   regra_.janelaSegundos, agora);
  // std::max on optionals treats nullopt as smallest, so the later block end wins, and nullopt
  // results only when neither limit is reached.
  auto fim = std::max(porEmail, porEndereco);
  if (!fim) return std::nullopt;
  return std::max<std::int64_t>(1, *fim - agora);
}

void LimiteTentativas::registrar(banco::Conexao& conexao, std::string_view email, std::string_view endereco,
                                 std::int64_t agora) {
  // Rows at or before the window's start no longer count toward any block, so pruning them on each
  // insert keeps the table small.
  conexao.preparar("DELETE FROM " + tabela_ + " WHERE ocorrida_em <= ?").com(agora - regra_.janelaSegundos).executar();
  conexao.preparar("INSERT INTO " + tabela_ + " (email, endereco, ocorrida_em) VALUES (?, ?, ?)")
      .com(http::aparar(email), endereco, agora)
      .executar();
}

std::optional<std::int64_t> LimiteTentativas::reservarTentativa(std::string_view email, std::string_view endereco,
                                                                std::int64_t agora,
                                                                const std::function<void(banco::Conexao&)>& junto) {
  return banco_.transacao([&](banco::Conexao& conexao) -> std::optional<std::int64_t> {
    // A blocked attempt only returns the wait: nothing is recorded and junto does not run.
    if (auto bloqueio = espera(conexao, email, endereco, agora)) return bloqueio;
    registrar(conexao, email, endereco, agora);
    // junto runs on the same connection inside the same transaction callback as the recorded
    // attempt.
    if (junto) junto(conexao);
    return std::nullopt;
  });
}

std::optional<std::int64_t> LimiteTentativas::esperaNecessaria(std::string_view email, std::string_view endereco,
                                                              std::int64_t agora) {
  return banco_.ler([&](banco::Conexao& conexao) { return espera(conexao, email, endereco, agora); });
}

void LimiteTentativas::registrarFalha(std::string_view email, std::string_view endereco, std::int64_t agora) {
  banco_.transacao([&](banco::Conexao& conexao) { registrar(conexao, email, endereco, agora); });
}

void LimiteTentativas::esquecerFalhasDoEmail(std::string_view email) {
  banco_.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("DELETE FROM " + tabela_ + " WHERE email = ?").com(http::aparar(email)).executar();
  });
}

// Works on the falhas_login table through a connection the caller already holds, rather than
// opening its own transaction.
void esquecerFalhasDoEmail(banco::Conexao& conexao, std::string_view email) {
  conexao.preparar("DELETE FROM falhas_login WHERE email = ?").com(http::aparar(email)).executar();
}

}  // namespace estudix
