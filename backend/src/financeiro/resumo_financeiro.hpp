#pragma once
// The finance figures other screens show too (the start page reuses them), computed in SQL in integer
// cents. "Today" comes from the shared clock.
#include <cstdint>
#include <string>
#include <vector>

#include "comum/banco.hpp"

namespace estudix::financeiro {

// Every pending receivable due before today, whatever month it belongs to: what the photographer must chase.
struct EmAtraso {
  std::int64_t centavos = 0;
  std::int64_t quantidade = 0;
};
EmAtraso receberEmAtraso(banco::Conexao& conexao);

// One month: pending amounts by due date (in the month), paid amounts by payment date (in the month), and
// the overdue receivables of every month.
struct ResumoMes {
  std::int64_t aReceber = 0;  // receivables due in the month and still pending
  std::int64_t recebido = 0;  // receivables paid in the month
  std::int64_t aPagar = 0;
  std::int64_t pago = 0;
  EmAtraso atrasado;
  std::int64_t saldoRealizado() const { return recebido - pago; }
  // What the month ends with if everything still pending in it is settled.
  std::int64_t saldoPrevisto() const { return saldoRealizado() + aReceber - aPagar; }
};
ResumoMes resumoDoMes(banco::Conexao& conexao, int ano, int mes);

// Money in and out of one month, by payment date. `mes` is `YYYY-MM`.
struct ReceitaDespesa {
  std::string mes;
  std::int64_t receita = 0;
  std::int64_t despesa = 0;
};
// The last twelve months, the current one last, months without payments included as zeros.
std::vector<ReceitaDespesa> ultimosDozeMeses(banco::Conexao& conexao);

struct ValorPorNome {
  std::string nome;
  std::int64_t centavos = 0;
};
struct Relatorio {
  std::vector<ReceitaDespesa> meses;
  std::int64_t totalReceita = 0;
  std::int64_t totalDespesa = 0;
  std::vector<ValorPorNome> receitaPorCategoriaEnsaio;  // entries of a contract or sale only
  std::vector<ValorPorNome> receitaPorCategoria;
  std::vector<ValorPorNome> despesaPorCategoria;
};
// The twelve-month report; the by-name lists go from the largest amount down.
Relatorio relatorioDozeMeses(banco::Conexao& conexao);

}  // namespace estudix::financeiro
