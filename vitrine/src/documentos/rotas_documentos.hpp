#pragma once
// The documents a studio publishes for its client: the studio's JSON API (publish, withdraw, read, the answer
// feed) and the client's pages behind the link (choose a quote's option, sign a contract, the receipt).

#include <httplib.h>

#include "servidor/contexto.hpp"

namespace estudix::vitrine {

void registrarRotasDocumentos(httplib::Server& servidor, ContextoVitrine& contexto);

}  // namespace estudix::vitrine
