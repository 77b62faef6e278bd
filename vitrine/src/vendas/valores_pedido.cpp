/*
 * Computes an order's amounts in integer cents. Commission and fee are rounded basis-point shares
 * of the price after the discount.
 */
#include "vendas/valores_pedido.hpp"

#include <algorithm>

namespace estudix::vitrine {

namespace {

// Rounds half up. parte(10000, 499) = (4990000 + 5000) / 10000 = 499 cents.
std::int64_t parte(std::int64_t valor, int bp) { return (valor * bp + 5000) / 10000; }

}  // namespace

ValoresPedido calcularValores(std::int64_t subtotal, std::int64_t desconto, const RegrasVenda& regras) {
  ValoresPedido v;
  v.subtotal = subtotal;
  v.desconto = std::clamp<std::int64_t>(desconto, 0, subtotal);
  v.taxaCliente = regras.taxaCliente;
  const auto base = v.subtotal - v.desconto;
  v.comissao = parte(base, regras.comissaoBp);
  if (regras.taxaCliente) {
    v.taxa = parte(base, regras.taxaBp);
    v.total = base + v.taxa;
    v.repasse = base - v.comissao;
  } else {
    v.total = base;
    // With 10000, a commission of 1000 and a fee of 499, the payout is 8501. The min keeps the fee
    // from exceeding what is left after commission.
    v.taxa = std::min(parte(v.total, regras.taxaBp), v.total - v.comissao);
    v.repasse = v.total - v.comissao - v.taxa;
  }
  return v;
}

}  // namespace estudix::vitrine
