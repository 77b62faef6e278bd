#pragma once
// The pages clients open in a browser: a studio's showcase, a gallery with its proofs, the access code of a
// delivery gallery and its full photos, one by one or as a ZIP.

#include <httplib.h>

#include "servidor/contexto.hpp"

namespace estudix::vitrine {

void registrarRotasPublicas(httplib::Server& servidor, ContextoVitrine& contexto);

}  // namespace estudix::vitrine
