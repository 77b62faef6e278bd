#pragma once
// A gallery's situation on the web and the moves between situations. Pure rules, no storage.
//
// `no_ar` opens and sells; `pausada` opens but does not sell; `encerrada` left the sale (closed by hand or by
// its closing moment); `removida` was taken off the web. A closing moment that has passed makes an open or
// paused gallery count as `encerrada` without anything being written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace estudix::vitrine {

inline constexpr std::string_view kNoAr = "no_ar";
inline constexpr std::string_view kPausada = "pausada";
inline constexpr std::string_view kEncerrada = "encerrada";
inline constexpr std::string_view kRemovida = "removida";

std::string situacaoEfetiva(std::string_view gravada, std::optional<std::int64_t> encerraEm, std::int64_t agora);

struct Transicao {
  std::string situacao;
  bool limparEncerramento = false;
};

// The move an `acao` (`pausar`, `retomar`, `encerrar`, `reabrir`) makes from the effective situation.
// Throws ErroHttp 409 `transicao_invalida` when it does not fit, 422 for an unknown `acao`.
Transicao aplicarAcao(std::string_view efetiva, std::string_view acao);

}  // namespace estudix::vitrine
