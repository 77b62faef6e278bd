#pragma once
// Password recovery: single-use reset links, kept only as hashes, valid for one hour.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "comum/banco.hpp"
#include "contas.hpp"

namespace estudix::vitrine {

inline constexpr std::int64_t kValidadeRecuperacaoSegundos = 60 * 60;

struct PedidoDeRecuperacao {
  Conta conta;
  std::string token;  // the secret that goes into the link; not stored
};

// Records a request when the e-mail has an account. Nothing when it has none: the caller answers the same
// either way, so the page does not reveal which addresses have accounts.
std::optional<PedidoDeRecuperacao> pedirRecuperacao(banco::Banco& banco, std::string_view email, std::int64_t agora);

bool tokenDeRecuperacaoValido(banco::Banco& banco, std::string_view token, std::int64_t agora);

// Sets the new password when the token is still valid, spends every pending request of the account, ends
// its sessions and forgives its failed sign-ins, all in one transaction. False when the token is not valid.
// The password must already have passed the account rules.
bool redefinirSenha(banco::Banco& banco, std::string_view token, std::string_view novaSenha, std::int64_t agora);

}  // namespace estudix::vitrine
