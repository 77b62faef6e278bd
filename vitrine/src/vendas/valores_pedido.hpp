#pragma once
// What an order costs and how it splits, in integer cents. One function, so that the buyer's page, the
// simulated orders and the tests agree to the cent.
#include <cstdint>

namespace estudix::vitrine {

// Platform settings: commission and payment fee in basis points (1000 = 10 %), and who pays the fee.
struct RegrasVenda {
  int comissaoBp = 1000;
  int taxaBp = 499;
  bool taxaCliente = false;
};

struct ValoresPedido {
  std::int64_t subtotal = 0;
  std::int64_t desconto = 0;
  std::int64_t comissao = 0;
  std::int64_t taxa = 0;
  std::int64_t repasse = 0;
  std::int64_t total = 0;
  bool taxaCliente = false;
};

// Studio pays the fee: total = subtotal − desconto, repasse = total − comissao − taxa.
// Buyer pays it:       total = subtotal − desconto + taxa, repasse = subtotal − desconto − comissao.
// Percentages round half up; an order of nothing costs nothing (no fee on 0).
ValoresPedido calcularValores(std::int64_t subtotal, std::int64_t desconto, const RegrasVenda& regras);

}  // namespace estudix::vitrine
