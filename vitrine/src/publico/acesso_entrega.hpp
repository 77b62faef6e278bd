#pragma once
// The access code of a delivery gallery: checking what a client typed, and remembering in the browser that
// the code was given (a random token in a cookie, kept here only as its hash).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "banco/banco.hpp"
#include "contas/limite_tentativas.hpp"

namespace estudix::vitrine {

inline constexpr std::int64_t kValidadeAcessoSegundos = 30LL * 24 * 60 * 60;

// Wrong codes are counted apart from sign-ins, per client address (a stranger guessing locks out only
// himself) and, much higher, per gallery (many addresses guessing together). The "e-mail" key of the limit
// is the gallery (`galeria:{id}`).
inline constexpr RegraDeLimite kRegraCodigoGaleria{200, 10, 15 * 60};

// Blanks and case do not matter: clients copy codes from a chat message.
bool codigoConfere(std::string_view codigoCerto, std::string_view digitado);

std::string concederAcesso(banco::Banco& banco, std::int64_t galeriaId, std::int64_t agora);

bool acessoValido(banco::Banco& banco, std::int64_t galeriaId, std::string_view token, std::int64_t agora);

}  // namespace estudix::vitrine
