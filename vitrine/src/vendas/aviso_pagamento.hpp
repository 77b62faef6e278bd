#pragma once
// Applying a payment notice: the one place where a charge's state at the provider becomes its order's state.
// The notice endpoint calls it, and so may any job that re-checks charges later; calling it again for the same
// charge is always safe.
//
// Promise: a charge the provider reports approved ends in exactly one of a paid order the buyer can download
// or an order recorded as refunded whose refund is asked of the provider (asked again on every later call
// while the provider still reports the charge approved). It never throws for a charge's state: a provider
// that fails to refund is logged and left for the next call.
#include <cstdint>
#include <string>

#include "comum/registro.hpp"
#include "vendas/pagamentos.hpp"
#include "vendas/pedidos.hpp"

namespace estudix::vitrine {

// `agora` in Unix seconds. The provider's state is asked here, never taken from the notice's body.
CobrancaAplicada aplicarAvisoPagamento(Pedidos& pedidos, ProvedorPagamento& provedor, Registro& registro,
                                       const std::string& cobranca, std::int64_t agora);

}  // namespace estudix::vitrine
