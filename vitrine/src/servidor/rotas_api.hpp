#pragma once
// The JSON API used by the studios' local backends (see vitrine/API.md).

#include <httplib.h>

#include "servidor/contexto.hpp"

namespace estudix::vitrine {

void registrarRotasApi(httplib::Server& servidor, ContextoVitrine& contexto);

}  // namespace estudix::vitrine
