#pragma once
// Money as the servers keep it: integer cents. The API carries reais as JSON numbers; a value with more than
// two decimals is refused, never rounded, so the page, the database and the printouts see the same cents.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "comum/http_json.hpp"

namespace estudix {

// The cents a number of reais stands for exactly, or nullopt when it is not finite, has more than two
// decimals or does not fit. 49.9 → 4990; 0.125 → nullopt.
std::optional<std::int64_t> centavosExatos(double reais);
double reaisDeCentavos(std::int64_t centavos);

// Splits `total` cents into `partes` amounts that add up exactly, the leftover cents on the first ones:
// 700.02 in 3 → 233.34, 233.34, 233.34; 700.01 in 3 → 233.34, 233.34, 233.33. `partes` ≥ 1, `total` ≥ 0.
std::vector<std::int64_t> dividirCentavos(std::int64_t total, int partes);

// The payment terms of a job, as the quote printout, the contract and the finance entries all show them:
// the deposit is the percentage of the total rounded to the cent, and the balance is split into
// instalments that add up exactly (leftover cents on the first ones).
struct Pagamento {
  std::int64_t sinal = 0;
  std::vector<std::int64_t> parcelas;  // at least one; the balance when there are no instalments to split
};
// `percentual` in 0–100 (none reads 0), `parcelas` ≥ 1 (none reads 1).
std::int64_t sinalCentavos(std::int64_t total, std::optional<double> percentual);
Pagamento pagamentoDe(std::int64_t total, std::optional<double> percentual, std::optional<std::int64_t> parcelas);

// A priced line: quantity × unit value rounded to the cent.
std::int64_t produtoCentavos(double quantidade, std::int64_t valorUnitario);

}  // namespace estudix

namespace estudix::http {

// A required amount of money in reais: absent, null, not a number, more than two decimals, or negative
// (unless `aceitaNegativo`) → 422 naming the field. Returns cents.
std::int64_t dinheiroObrigatorio(const Json& objeto, std::string_view campo, bool aceitaNegativo = false);
// The same for an optional amount: absent or null → nullopt.
std::optional<std::int64_t> dinheiroOpcional(const Json& objeto, std::string_view campo, bool aceitaNegativo = false);

}  // namespace estudix::http
