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

}  // namespace estudix

namespace estudix::http {

// A required amount of money in reais: absent, null, not a number, more than two decimals, or negative
// (unless `aceitaNegativo`) → 422 naming the field. Returns cents.
std::int64_t dinheiroObrigatorio(const Json& objeto, std::string_view campo, bool aceitaNegativo = false);
// The same for an optional amount: absent or null → nullopt.
std::optional<std::int64_t> dinheiroOpcional(const Json& objeto, std::string_view campo, bool aceitaNegativo = false);

}  // namespace estudix::http
