#pragma once
// Entries and categories as they cross the API: amounts in reais, kept in cents. Each field is checked as it
// is read; the checks that need the database (category, client) are the routes' own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/escritor_json.hpp"
#include "comum/http_json.hpp"
#include "financeiro/categorias.hpp"
#include "financeiro/lancamento.hpp"
#include "financeiro/resumo_financeiro.hpp"

namespace estudix::financeiro {

// POST /financeiro/: the entry and, when `pago` is true, the method and the day it was paid (today if absent).
struct NovoLancamento {
  Lancamento lancamento;
  bool pago = false;
  std::optional<std::string> formaPagamento;
  std::optional<std::string> pagoEm;
};
NovoLancamento lerNovoLancamento(const http::Json& corpo);

// PATCH /financeiro/{id}: the fields present replace the stored ones; `tipo` may be sent only unchanged.
void aplicarAlteracao(Lancamento& lancamento, const http::Json& corpo);

// A payment method key of the fixed list, or 422.
std::string lerFormaPagamento(const http::Json& corpo, std::string_view campo);
// A positive amount of at most a billion reais, in cents, or 422 with the dialog's own message.
std::int64_t lerValor(const http::Json& corpo);

// An entry as the list and every reply about one entry show it; `hoje` (YYYY-MM-DD) tells overdue ones.
void escreverJson(http::EscritorJson& json, const Lancamento& lancamento, std::string_view hoje);
http::Json paraJson(const Categoria& categoria);
http::Json paraJson(const ResumoMes& resumo);
// The chart's months: `mes` (YYYY-MM), `receita`, `despesa` in reais.
http::Json paraJson(const std::vector<ReceitaDespesa>& meses);
http::Json paraJson(const Relatorio& relatorio);

}  // namespace estudix::financeiro
