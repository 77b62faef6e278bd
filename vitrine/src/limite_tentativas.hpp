#pragma once
// Rate limiting of failed sign-ins, kept in the database so a restart does not reset an attacker's count.
//
// Two counters over a sliding window: per e-mail (guessing one account's password) and per client address
// (trying many accounts from one place). The per-address limit is higher because many studios may share one
// address (an office network, or every local backend on a test machine).

#include <cstdint>
#include <optional>
#include <string_view>

#include "comum/banco.hpp"

namespace estudix::vitrine {

struct RegraDeLimite {
  int maxFalhasPorEmail = 5;
  int maxFalhasPorEndereco = 20;
  std::int64_t janelaSegundos = 15 * 60;
};

class LimiteTentativas {
 public:
  LimiteTentativas(banco::Banco& banco, RegraDeLimite regra = {}) : banco_(banco), regra_(regra) {}

  // Seconds until a new attempt may be made, or nothing when one may be made now.
  std::optional<std::int64_t> esperaNecessaria(std::string_view email, std::string_view endereco,
                                               std::int64_t agora);
  void registrarFalha(std::string_view email, std::string_view endereco, std::int64_t agora);
  // A successful sign-in forgives the account's failures (not the address's).
  void esquecerFalhasDoEmail(std::string_view email);

 private:
  banco::Banco& banco_;
  RegraDeLimite regra_;
};

void esquecerFalhasDoEmail(banco::Conexao& conexao, std::string_view email);

}  // namespace estudix::vitrine
