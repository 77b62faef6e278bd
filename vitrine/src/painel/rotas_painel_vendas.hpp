#pragma once
// The photographer's signed-in web panel: sign-in with the platform account (an HttpOnly session cookie),
// the account's orders with their refunds, the sales switch ("vendas ativas") and gallery removal.

#include <httplib.h>

#include "servidor/contexto.hpp"

namespace estudix::vitrine {

void registrarRotasPainelVendas(httplib::Server& servidor, ContextoVitrine& contexto);

}  // namespace estudix::vitrine
