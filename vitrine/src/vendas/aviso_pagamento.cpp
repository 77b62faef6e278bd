#include "vendas/aviso_pagamento.hpp"

#include <exception>

namespace estudix::vitrine {

CobrancaAplicada aplicarAvisoPagamento(Pedidos& pedidos, ProvedorPagamento& provedor, Registro& registro,
                                       const std::string& cobranca, std::int64_t agora) {
  auto estado = provedor.estado(cobranca);
  if (!estado) return {};
  auto aplicada = pedidos.aplicarCobranca(cobranca, *estado, agora);
  if (aplicada.alterado) registro.info("cobrança " + cobranca + " aplicada: " + *estado + " → " + aplicada.status);
  if (aplicada.estornarNoProvedor) {
    // After the order's commit: the refund is recorded on our side first, so a crash here leaves a refunded
    // order whose refund the next notice (or check) asks again, never a charge with no order.
    try {
      provedor.estornar(cobranca);
      registro.info("cobrança " + cobranca + " estornada: a seleção da galeria já era de outro pedido");
    } catch (const std::exception& erro) {
      registro.erro("estorno da cobrança " + cobranca + " não feito agora: " + erro.what());
    }
  }
  return aplicada;
}

}  // namespace estudix::vitrine
