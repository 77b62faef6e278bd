#pragma once
// The platform database's schema, as forward-only migrations.

#include <span>

#include "banco/banco.hpp"

namespace estudix::vitrine {

std::span<const banco::Migracao> migracoesDaVitrine();

}  // namespace estudix::vitrine
