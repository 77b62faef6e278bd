/*
 * Computes the finance figures as SQL aggregates in integer cents: the overdue receivables, one
 * month's pending and paid totals, a twelve-month revenue and expense series, and the per-category
 * breakdowns of the report. Dates are ISO text compared as strings, and every period is a
 * half-open window `[inicio, fim)` whose bounds are first days of months built with
 * `primeiroDiaDoMes`. `relatorioDozeMeses` builds on `ultimosDozeMeses` and on the window from
 * `janelaDozeMeses`. `resumoDoMes` adds `receberEmAtraso` to its four sums.
 */
#include "financeiro/resumo_financeiro.hpp"

#include <map>

#include "comum/data_iso.hpp"
#include "comum/relogio.hpp"

namespace estudix::financeiro {

namespace {

// Both bounds are first days of months, so an ISO date compares below `fim` exactly when it falls
// in the twelve months.
struct Janela {
  std::string inicio;  // first day of the oldest month
  std::string fim;     // first day after the current month
};

// The window covers the current month and the eleven before it, ending at the first day of next
// month.
Janela janelaDozeMeses() {
  const std::string hoje = hojeIsoLocal();
  // `hoje` is `YYYY-MM-DD`, so characters 0–3 are the year and 5–6 are the month.
  const int ano = std::stoi(hoje.substr(0, 4));
  const int mes = std::stoi(hoje.substr(5, 2));
  // The months handed over can fall outside 1–12. A March today gives -8 and 4. The window relies
  // on `primeiroDiaDoMes` accepting them.
  return {primeiroDiaDoMes(ano, mes - 11), primeiroDiaDoMes(ano, mes + 1)};
}

// The SQL must take its three placeholders in the order type, start, end, and return the name in
// column 0 and the sum in column 1.
std::vector<ValorPorNome> somasPorNome(banco::Conexao& conexao, std::string_view sql, const Janela& janela,
                                       std::string_view tipo) {
  auto comando = conexao.preparar(sql);
  comando.com(tipo, janela.inicio, janela.fim);
  std::vector<ValorPorNome> lista;
  while (comando.proximaLinha()) lista.push_back({comando.texto(0), comando.inteiro(1)});
  return lista;
}

}  // namespace

// An aggregate without GROUP BY always yields one row, so the result of `proximaLinha` is not
// checked. COALESCE turns the empty sum into 0. The comparison is strict, so an entry due today is
// not yet overdue.
EmAtraso receberEmAtraso(banco::Conexao& conexao) {
  auto comando = conexao.preparar(
      "SELECT COALESCE(SUM(valor_centavos), 0), COUNT(*) FROM lancamentos"
      " WHERE status = 'pendente' AND tipo = 'receber' AND vencimento < ?");
  comando.com(hojeIsoLocal());
  comando.proximaLinha();
  return {comando.inteiro(0), comando.inteiro(1)};
}

// The inner UNION ALL keeps only the rows that can reach one of the four sums: pending rows by due
// date and paid rows by payment date. The branches differ in status, so no row is counted twice.
// The outer CASEs split the rows by type and status, and `?1`/`?2` reuse the same two bounds
// throughout.
ResumoMes resumoDoMes(banco::Conexao& conexao, int ano, int mes) {
  auto comando = conexao.preparar(
      "SELECT"
      " COALESCE(SUM(CASE WHEN status = 'pendente' AND tipo = 'receber' AND vencimento >= ?1 AND vencimento < ?2"
      "   THEN valor_centavos END), 0),"
      " COALESCE(SUM(CASE WHEN status = 'pago' AND tipo = 'receber' AND pago_em >= ?1 AND pago_em < ?2"
      "   THEN valor_centavos END), 0),"
      " COALESCE(SUM(CASE WHEN status = 'pendente' AND tipo = 'pagar' AND vencimento >= ?1 AND vencimento < ?2"
      "   THEN valor_centavos END), 0),"
      " COALESCE(SUM(CASE WHEN status = 'pago' AND tipo = 'pagar' AND pago_em >= ?1 AND pago_em < ?2"
      "   THEN valor_centavos END), 0)"
      " FROM (SELECT tipo, status, vencimento, pago_em, valor_centavos FROM lancamentos"
      "       WHERE status = 'pendente' AND vencimento >= ?1 AND vencimento < ?2"
      "       UNION ALL"
      "       SELECT tipo, status, vencimento, pago_em, valor_centavos FROM lancamentos"
      "       WHERE status = 'pago' AND pago_em >= ?1 AND pago_em < ?2)");
  // For December, `mes + 1` is 13, which again relies on `primeiroDiaDoMes` rolling into the next
  // year.
  comando.com(primeiroDiaDoMes(ano, mes), primeiroDiaDoMes(ano, mes + 1));
  comando.proximaLinha();
  ResumoMes resumo;
  resumo.aReceber = comando.inteiro(0);
  resumo.recebido = comando.inteiro(1);
  resumo.aPagar = comando.inteiro(2);
  resumo.pago = comando.inteiro(3);
  // This is deliberately not limited to the month: it counts every pending receivable due before
  // today.
  resumo.atrasado = receberEmAtraso(conexao);
  return resumo;
}

// Paid entries are grouped by `substr(pago_em, 1, 7)`, their `YYYY-MM`. Months without a payment
// get no row from SQL and are filled in below.
std::vector<ReceitaDespesa> ultimosDozeMeses(banco::Conexao& conexao) {
  const Janela janela = janelaDozeMeses();
  auto comando = conexao.preparar(
      "SELECT substr(pago_em, 1, 7),"
      " COALESCE(SUM(CASE WHEN tipo = 'receber' THEN valor_centavos END), 0),"
      " COALESCE(SUM(CASE WHEN tipo = 'pagar' THEN valor_centavos END), 0)"
      " FROM lancamentos WHERE status = 'pago' AND pago_em >= ? AND pago_em < ? GROUP BY 1");
  comando.com(janela.inicio, janela.fim);
  // The map holds the SQL rows keyed by month. The loop below then reads it in calendar order.
  std::map<std::string, ReceitaDespesa> porMes;
  while (comando.proximaLinha()) porMes[comando.texto(0)] = {comando.texto(0), comando.inteiro(1), comando.inteiro(2)};

  std::vector<ReceitaDespesa> meses;
  const int ano = std::stoi(janela.inicio.substr(0, 4));
  const int mes = std::stoi(janela.inicio.substr(5, 2));
  // The result always has exactly twelve entries, oldest first. Each month missing from the query
  // becomes `{mes, 0, 0}`.
  for (int i = 0; i < 12; ++i) {
    // The first day cut to seven characters gives the same `YYYY-MM` key that the SQL produced.
    const std::string chave = primeiroDiaDoMes(ano, mes + i).substr(0, 7);
    auto achado = porMes.find(chave);
    meses.push_back(achado != porMes.end() ? achado->second : ReceitaDespesa{chave, 0, 0});
  }
  return meses;
}

Relatorio relatorioDozeMeses(banco::Conexao& conexao) {
  Relatorio relatorio;
  relatorio.meses = ultimosDozeMeses(conexao);
  for (const auto& mes : relatorio.meses) {
    relatorio.totalReceita += mes.receita;
    relatorio.totalDespesa += mes.despesa;
  }
  // The window is computed again so the by-name lists cover the same months as `meses`.
  const Janela janela = janelaDozeMeses();
  // The LEFT JOIN keeps uncategorised entries. They group under a NULL `categoria_id` and show as
  // 'Sem categoria'. Equal totals are ordered by name with the PORTUGUES collation.
  constexpr std::string_view kPorCategoria =
      "SELECT COALESCE(c.nome, 'Sem categoria'), SUM(l.valor_centavos) AS total"
      " FROM lancamentos AS l LEFT JOIN categorias_financeiras AS c ON c.id = l.categoria_id"
      " WHERE l.status = 'pago' AND l.tipo = ? AND l.pago_em >= ? AND l.pago_em < ?"
      " GROUP BY l.categoria_id ORDER BY total DESC, 1 COLLATE PORTUGUES";
  relatorio.receitaPorCategoria = somasPorNome(conexao, kPorCategoria, janela, "receber");
  relatorio.despesaPorCategoria = somasPorNome(conexao, kPorCategoria, janela, "pagar");
  // Entries without `categoria_ensaio` are left out. Any value other than 'studio' or 'externo' is
  // shown as 'Evento'.
  relatorio.receitaPorCategoriaEnsaio = somasPorNome(
      conexao,
      "SELECT CASE categoria_ensaio WHEN 'studio' THEN 'Studio' WHEN 'externo' THEN 'Externo' ELSE 'Evento' END,"
      " SUM(valor_centavos) AS total FROM lancamentos"
      " WHERE status = 'pago' AND tipo = ? AND pago_em >= ? AND pago_em < ? AND categoria_ensaio IS NOT NULL"
      " GROUP BY categoria_ensaio ORDER BY total DESC, 1",
      janela, "receber");
  return relatorio;
}

}  // namespace estudix::financeiro
