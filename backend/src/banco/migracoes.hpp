#pragma once
// The schema of the backend's two kinds of database, as forward-only steps (see comum/banco.hpp).
// A new resource adds one step at the end of `migracoesEstudio`; released steps are never edited.
#include <span>

#include "comum/banco.hpp"

namespace estudix::backend {

// contas.db: the platform accounts that signed in on this computer and their sessions.
std::span<const banco::Migracao> migracoesContas();
// contas/<id>/estudix.db: one studio's own data.
std::span<const banco::Migracao> migracoesEstudio();

}  // namespace estudix::backend
