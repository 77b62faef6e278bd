#pragma once
// The platform's bearer tokens: issued at sign-in, kept only as hashes, valid for a fixed time or until
// revoked.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "banco/banco.hpp"
#include "contas/contas.hpp"

namespace estudix::vitrine {

inline constexpr std::int64_t kValidadeTokenSegundos = 90LL * 24 * 60 * 60;

std::string emitirToken(banco::Banco& banco, std::int64_t contaId, std::int64_t agora);

// The account a token belongs to, when the token is known and not expired.
std::optional<Conta> contaDoToken(banco::Banco& banco, std::string_view token, std::int64_t agora);

void revogarToken(banco::Banco& banco, std::string_view token);

// Inside the caller's transaction (a password reset ends every session of the account).
void revogarTokensDaConta(banco::Conexao& conexao, std::int64_t contaId);

}  // namespace estudix::vitrine
