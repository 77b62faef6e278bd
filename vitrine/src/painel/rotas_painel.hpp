#pragma once
// The account pages people open in their browser: account creation and password recovery.

#include <httplib.h>

#include "servidor/contexto.hpp"

namespace estudix::vitrine {

void registrarRotasPainel(httplib::Server& servidor, ContextoVitrine& contexto);

}  // namespace estudix::vitrine
