#pragma once
// Password recovery: single-use reset links, kept only as hashes, valid for one hour.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "banco/banco.hpp"
#include "contas/limite_tentativas.hpp"
#include "contas/contas.hpp"

namespace estudix::vitrine {

inline constexpr std::int64_t kValidadeRecuperacaoSegundos = 60 * 60;
// Per e-mail, per client address, per hour: enough for someone who lost the first message.
inline constexpr RegraDeLimite kRegraRecuperacao{3, 10, 60 * 60};

struct PedidoDeRecuperacao {
  Conta conta;
  std::string token;  // the secret that goes into the link; not stored
};

struct RespostaAoPedido {
  std::optional<std::int64_t> espera;         // seconds to wait: too many requests, nothing recorded
  std::optional<PedidoDeRecuperacao> pedido;  // the link to send, when the e-mail has an account
};

// Counts the request against `limite` and, when the e-mail has an account, records a reset link, in one
// transaction. An e-mail without an account costs the same work, and the caller answers the same either way,
// so neither the page nor its reply time reveals which addresses have accounts.
RespostaAoPedido pedirRecuperacao(banco::Banco& banco, LimiteTentativas& limite, std::string_view email,
                                  std::string_view endereco, std::int64_t agora);

bool tokenDeRecuperacaoValido(banco::Banco& banco, std::string_view token, std::int64_t agora);

// Sets the new password when the token is still valid, spends every pending request of the account, ends
// its sessions and forgives its failed sign-ins, all in one transaction. False when the token is not valid.
// The password must already have passed the account rules.
bool redefinirSenha(banco::Banco& banco, std::string_view token, std::string_view novaSenha, std::int64_t agora);

}  // namespace estudix::vitrine
