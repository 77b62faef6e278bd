/*
 * Applies the gallery situation rules. situacaoEfetiva combines a stored situation and an optional
 * closing moment into the situation the rules act on. aplicarAcao then looks the action up in a
 * fixed table against that effective situation. The table holds one row per allowed (action,
 * starting situation) pair, so `encerrar` appears twice. A known action with no row for the
 * current situation is refused with 409, worded from the row's verb; an action that is not in the
 * table at all is refused as an invalid field.
 */
#include "galerias/situacao_galeria.hpp"

#include <array>

#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"

namespace estudix::vitrine {

namespace {

struct Regra {
  std::string_view acao;
  std::string_view de;
  std::string_view para;
  std::string_view verbo;  // for the refusal: "A galeria está X e não pode ser <verbo>."
};

// At most one row per action can match a given starting situation, so row order does not change
// the result; both `encerrar` rows share a verb, so the refusal reads the same either way.
constexpr std::array<Regra, 5> kRegras{{
    {"pausar", kNoAr, kPausada, "pausada"},
    {"retomar", kPausada, kNoAr, "retomada"},
    {"encerrar", kNoAr, kEncerrada, "encerrada"},
    {"encerrar", kPausada, kEncerrada, "encerrada"},
    {"reabrir", kEncerrada, kNoAr, "reaberta"},
}};

// Wording for the refusal message only: any situation other than the three listed, such as
// `removida`, reads as off the web.
std::string_view descricao(std::string_view situacao) {
  if (situacao == kNoAr) return "no ar";
  if (situacao == kPausada) return "pausada";
  if (situacao == kEncerrada) return "encerrada";
  return "fora da web";
}

}  // namespace

std::string situacaoEfetiva(std::string_view gravada, std::optional<std::int64_t> encerraEm, std::int64_t agora) {
  // Only open or paused galleries expire, and the bound is inclusive: gravada `no_ar`, encerraEm
  // 1000, agora 1000 gives `encerrada`, while `removida` is returned as stored whatever the
  // moment.
  bool aberta = gravada == kNoAr || gravada == kPausada;
  if (aberta && encerraEm && *encerraEm <= agora) return std::string(kEncerrada);
  return std::string(gravada);
}

Transicao aplicarAcao(std::string_view efetiva, std::string_view acao) {
  std::string_view verbo;
  for (const auto& regra : kRegras) {
    if (regra.acao != acao) continue;
    verbo = regra.verbo;
    // `reabrir` is the only action that sets limparEncerramento; if a past closing moment stayed,
    // situacaoEfetiva would keep reporting the reopened gallery as `encerrada`.
    if (regra.de == efetiva) return Transicao{std::string(regra.para), acao == "reabrir"};
  }
  // An empty verb means no row named this action; per the header this raises 422, so the 409 below
  // is reached only for a known action whose rows start elsewhere, e.g. `retomar` from `no_ar`.
  if (verbo.empty()) http::campoInvalido("acao", "deve ser pausar, retomar, encerrar ou reabrir.");
  throw http::ErroHttp(409,
                       "A galeria está " + std::string(descricao(efetiva)) + " e não pode ser " + std::string(verbo) +
                           ".",
                       "transicao_invalida");
}

}  // namespace estudix::vitrine
