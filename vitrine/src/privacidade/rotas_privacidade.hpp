#pragma once
// The buyer's privacy on the platform: the short public privacy page, and the desktop's API to look up and
// anonymise a buyer by e-mail (see API.md, "Compradores").

#include <httplib.h>

#include "servidor/contexto.hpp"

namespace estudix::vitrine {

void registrarRotasPrivacidade(httplib::Server& servidor, ContextoVitrine& contexto);

}  // namespace estudix::vitrine
