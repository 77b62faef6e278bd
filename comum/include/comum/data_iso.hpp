#pragma once
// Calendar dates as the servers keep them: ISO texts `YYYY-MM-DD` of local days, compared as texts.
#include <optional>
#include <string>
#include <string_view>

#include "comum/http_json.hpp"

namespace estudix {

// Whether `texto` is exactly `YYYY-MM-DD` and names a real day (2024-02-29 yes, 2023-02-29 no).
bool dataIsoValida(std::string_view texto);

// The same day `meses` months later, clamped to the end of a shorter month: 2024-01-31 + 1 → 2024-02-29,
// + 2 → 2024-03-31. Counting always from `data` keeps a series on its day after a short month.
std::string somarMeses(std::string_view data, int meses);

// `YYYY-MM-01` of the given month; `mes` may fall outside 1..12 and carries into the year.
std::string primeiroDiaDoMes(int ano, int mes);

}  // namespace estudix

namespace estudix::http {

// A calendar date field: absent or null → nullopt; anything but a real `YYYY-MM-DD` day → 422 naming it.
std::optional<std::string> dataOpcional(const Json& objeto, std::string_view campo);
std::string dataObrigatoria(const Json& objeto, std::string_view campo);

struct MesConsultado {
  int ano;
  int mes;
};
// The month a screen asks for in its query (`?ano=AAAA&mes=M`): anything else → 422 `mes_invalido`.
MesConsultado mesDaConsulta(const httplib::Request& requisicao);

}  // namespace estudix::http
