#pragma once
// Orders: the buyer's purchase and package choice, the payment notices and the simulated checkout, the
// buyer's delivery page, and the desktop's order feed and refunds.

#include <httplib.h>

#include "servidor/contexto.hpp"

namespace estudix::vitrine {

void registrarRotasPedidos(httplib::Server& servidor, ContextoVitrine& contexto);

}  // namespace estudix::vitrine
