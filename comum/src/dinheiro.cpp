/*
 * Handles money as whole cents in int64. It turns JSON amounts in reais into exact cents, and
 * refuses a third decimal. It also splits a total into a rounded down payment and installments
 * that differ by at most one cent.
 */
#include "comum/dinheiro.hpp"

#include <algorithm>
#include <cmath>

#include "comum/campos_json.hpp"

namespace estudix {

// Example: 1.005 * 100 is 100.49999999999999, which is 0.5 away from 100 and so refused. The
// tolerance is 1e-6 up to 1e6 cents and grows in proportion above that.
std::optional<std::int64_t> centavosExatos(double reais) {
  if (!std::isfinite(reais)) return std::nullopt;
  const double centavos = reais * 100.0;
  // Beyond 2^53 cents a double no longer holds every whole cent.
  if (std::fabs(centavos) > 9.0e15) return std::nullopt;
  const double inteiro = std::round(centavos);
  // 49.9 * 100 is 4990.000000000001 in binary; only a real third decimal is refused.
  if (std::fabs(centavos - inteiro) > 1e-6 * std::max(1.0, std::fabs(centavos) * 1e-6)) return std::nullopt;
  return static_cast<std::int64_t>(inteiro);
}

double reaisDeCentavos(std::int64_t centavos) { return static_cast<double>(centavos) / 100.0; }

// `partes` must be positive. For a non-negative total, the remainder cents go to the first parts:
// 1000 split into 3 gives 334, 333, 333.
std::vector<std::int64_t> dividirCentavos(std::int64_t total, int partes) {
  std::vector<std::int64_t> valores(static_cast<std::size_t>(partes), total / partes);
  const std::int64_t sobra = total % partes;
  for (std::int64_t i = 0; i < sobra; ++i) ++valores[static_cast<std::size_t>(i)];
  return valores;
}

std::int64_t sinalCentavos(std::int64_t total, std::optional<double> percentual) {
  // Rounds half away from zero, and no percentage means no down payment. Example: 10001 at 12.5%
  // is 1250.125, which gives 1250.
  return std::llround(static_cast<double>(total) * percentual.value_or(0.0) / 100.0);
}

Pagamento pagamentoDe(std::int64_t total, std::optional<double> percentual, std::optional<std::int64_t> parcelas) {
  Pagamento pagamento;
  pagamento.sinal = sinalCentavos(total, percentual);
  // Absent or below-1 installment counts give one installment. Example: 10000 at 30% over 3 gives
  // 3000, then 2334, 2333, 2333.
  pagamento.parcelas = dividirCentavos(total - pagamento.sinal, static_cast<int>(std::max<std::int64_t>(1, parcelas.value_or(1))));
  return pagamento;
}

std::int64_t produtoCentavos(double quantidade, std::int64_t valorUnitario) {
  // The quantity may be fractional: 1.5 × 999 is 1498.5, which rounds to 1499.
  return std::llround(quantidade * static_cast<double>(valorUnitario));
}

}  // namespace estudix

namespace estudix::http {

std::optional<std::int64_t> dinheiroOpcional(const Json& objeto, std::string_view campo, bool aceitaNegativo) {
  auto item = objeto.find(campo);
  if (item == objeto.end() || item->is_null()) return std::nullopt;
  if (!item->is_number()) campoInvalido(campo, "deve ser um valor em reais.");
  // The double goes through `centavosExatos`, so 49.9 is accepted as 4990 while 1.005 is refused.
  auto centavos = centavosExatos(item->get<double>());
  if (!centavos) campoInvalido(campo, "deve ter no máximo duas casas decimais.");
  if (*centavos < 0 && !aceitaNegativo) campoInvalido(campo, "não pode ser negativo.");
  return centavos;
}

std::int64_t dinheiroObrigatorio(const Json& objeto, std::string_view campo, bool aceitaNegativo) {
  auto centavos = dinheiroOpcional(objeto, campo, aceitaNegativo);
  if (!centavos) campoInvalido(campo, "é obrigatório.");
  return *centavos;
}

}  // namespace estudix::http
