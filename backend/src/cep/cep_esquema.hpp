#pragma once
// Schema step that keeps the postal codes already found, so each one is asked outside only once.
#include <string_view>

namespace estudix::cep {

inline constexpr std::string_view kEsquemaCep = R"sql(
  CREATE TABLE ceps_consultados (
    cep TEXT PRIMARY KEY CHECK (length(cep) = 8),
    logradouro TEXT,
    bairro TEXT,
    cidade TEXT NOT NULL,
    uf TEXT NOT NULL,
    consultado_em TEXT NOT NULL
  ) WITHOUT ROWID;
)sql";

}  // namespace estudix::cep
