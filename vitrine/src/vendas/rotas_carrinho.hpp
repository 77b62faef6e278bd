#pragma once
// The buyer's cart and package choice as HTML pages: the picked photos with the server's prices, the buyer's
// form, and the order that sends the buyer on to the payment provider's checkout.

#include <httplib.h>

#include "servidor/contexto.hpp"

namespace estudix::vitrine {

void registrarRotasCarrinho(httplib::Server& servidor, ContextoVitrine& contexto);

}  // namespace estudix::vitrine
