#pragma once
// Rate limiting of attempts (failed sign-ins, reset requests), kept in the database so a restart does not
// reset an attacker's count.
//
// Two counters over a sliding window: per e-mail (guessing one account's password) and per client address
// (trying many accounts from one place). The per-address limit is higher because many studios may share one
// address (an office network, or every local backend on a test machine).
//
// The table (a fixed name from code, never outside input) has the columns email COLLATE NOCASE, endereco and
// ocorrida_em (Unix seconds).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "banco/banco.hpp"

namespace estudix::vitrine {

struct RegraDeLimite {
  int maxFalhasPorEmail = 5;
  int maxFalhasPorEndereco = 20;
  std::int64_t janelaSegundos = 15 * 60;
};

class LimiteTentativas {
 public:
  LimiteTentativas(banco::Banco& banco, RegraDeLimite regra = {}, std::string tabela = "falhas_login")
      : banco_(banco), regra_(regra), tabela_(std::move(tabela)) {}

  // Checks the limits and, when an attempt may be made, counts it at once, in one transaction: concurrent
  // attempts cannot all pass the check before any of them is counted. A sign-in counts every attempt as a
  // failure up front and forgives it when the password was right. `junto` runs in the same transaction
  // when the attempt is allowed. Returns the seconds to wait when it is not (and counts nothing).
  std::optional<std::int64_t> reservarTentativa(std::string_view email, std::string_view endereco,
                                                std::int64_t agora,
                                                const std::function<void(banco::Conexao&)>& junto = {});

  // Seconds until a new attempt may be made, or nothing when one may be made now.
  std::optional<std::int64_t> esperaNecessaria(std::string_view email, std::string_view endereco,
                                               std::int64_t agora);
  void registrarFalha(std::string_view email, std::string_view endereco, std::int64_t agora);
  // A successful sign-in forgives the account's failures (not the address's).
  void esquecerFalhasDoEmail(std::string_view email);
  // Forgives one address's attempts on one key, leaving other addresses' counts as they were.
  void esquecerFalhas(std::string_view email, std::string_view endereco);

 private:
  std::optional<std::int64_t> espera(banco::Conexao& conexao, std::string_view email, std::string_view endereco,
                                     std::int64_t agora);
  void registrar(banco::Conexao& conexao, std::string_view email, std::string_view endereco, std::int64_t agora);

  banco::Banco& banco_;
  RegraDeLimite regra_;
  std::string tabela_;
};

// The same as `esquecerFalhasDoEmail` of the sign-in limit, inside a caller's transaction.
void esquecerFalhasDoEmail(banco::Conexao& conexao, std::string_view email);

}  // namespace estudix::vitrine
