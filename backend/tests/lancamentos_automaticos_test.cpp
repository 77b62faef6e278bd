// The bookings contracts and online sales make in finance, called in-process on a migrated studio
// database, as those modules call them: inside their own transaction.
#include <gtest/gtest.h>

#include <stdexcept>

#include "banco/migracoes.hpp"
#include "comum/banco.hpp"
#include "financeiro/lancamentos_automaticos.hpp"
#include "processo_teste.hpp"

namespace {

using namespace estudix;
using financeiro::AssinaturaContrato;
using financeiro::VendaOnline;

// One booking as the tests read it back: amount in cents, due date, status, and instalment number
// and count. The number and count stay empty when the column is NULL. The defaulted == lets a
// whole vector of rows be compared in one EXPECT_EQ.
struct Linha {
  std::string descricao;
  std::int64_t centavos;
  std::string vencimento;
  std::string status;
  std::optional<std::int64_t> parcela;
  std::optional<std::int64_t> total;
  std::string categoria;
  bool operator==(const Linha&) const = default;
};

// Lets gtest print a Linha when a comparison fails. An empty instalment number or count prints as
// 0, so a deposit shows as 0/0.
std::ostream& operator<<(std::ostream& s, const Linha& l) {
  return s << l.descricao << " " << l.centavos << " " << l.vencimento << " " << l.status << " " << l.parcela.value_or(0)
           << "/" << l.total.value_or(0) << " " << l.categoria;
}

// Each test gets a new temporary folder and a database built there with the studio migrations.
// pasta_ is declared before banco_ because members are built in declaration order, and banco_
// needs pasta_.caminho.
class LancamentosAutomaticosTest : public ::testing::Test {
 protected:
  teste::PastaTemporaria pasta_;
  banco::Banco banco_{pasta_.caminho / "estudix.db", backend::migracoesEstudio()};

  // The filter is pasted into the WHERE clause as raw SQL, so only the tests' own literal filters
  // go here. ORDER BY l.id returns rows in booking order, which the expected vectors depend on.
  std::vector<Linha> linhas(const std::string& filtro) {
    return banco_.ler([&](banco::Conexao& c) {
      auto comando = c.preparar(
          "SELECT l.descricao, l.valor_centavos, l.vencimento, l.status, l.parcela_numero, l.parcela_total, c.nome"
          " FROM lancamentos AS l JOIN categorias_financeiras AS c ON c.id = l.categoria_id WHERE " +
          filtro + " ORDER BY l.id");
      std::vector<Linha> resultado;
      while (comando.proximaLinha()) {
        // Columns 4 and 5 start empty and are set only when not NULL, so a deposit row compares
        // equal to {}.
        Linha linha{comando.texto(0), comando.inteiro(1), comando.texto(2), comando.texto(3), {}, {}, comando.texto(6)};
        if (!comando.nulo(4)) linha.parcela = comando.inteiro(4);
        if (!comando.nulo(5)) linha.total = comando.inteiro(5);
        resultado.push_back(linha);
      }
      return resultado;
    });
  }

  // Books a signed contract inside a write transaction, as the contracts module does, and returns
  // the ids of the new bookings.
  std::vector<std::int64_t> assinar(const AssinaturaContrato& assinatura) {
    return banco_.transacao([&](banco::Conexao& c) { return financeiro::lancarAssinaturaContrato(c, assinatura); });
  }
};

// The description is "Contrato #000" followed by the id, so id 7 gives "Contrato #0007". The later
// fields are date, total, deposit, instalment count and category.
AssinaturaContrato contrato(std::int64_t id, std::string data, std::int64_t total, std::int64_t sinal, int parcelas) {
  return AssinaturaContrato{id, std::nullopt, "Contrato #000" + std::to_string(id), std::move(data), total, sinal,
                            parcelas, "externo"};
}

// Traced: 100000 minus the 30000 deposit leaves 70000, and 70000 / 3 is 23333 with 1 cent left
// over. The first instalment takes that cent: 23334 + 23333 + 23333 = 70000. Monthly due dates
// from the 31st are held to the month's end: 29 Feb in 2024, 31 Mar, 30 Apr.
TEST_F(LancamentosAutomaticosTest, AssinaturaLancaSinalEParcelasExatasPresasNoFimDoMes) {
  EXPECT_EQ(assinar(contrato(7, "2024-01-31", 100000, 30000, 3)).size(), 4u);
  const std::vector<Linha> esperado{
      {"Sinal · Contrato #0007", 30000, "2024-01-31", "pendente", {}, {}, "Sinal"},
      {"Parcela · Contrato #0007", 23334, "2024-02-29", "pendente", 1, 3, "Parcela"},
      {"Parcela · Contrato #0007", 23333, "2024-03-31", "pendente", 2, 3, "Parcela"},
      {"Parcela · Contrato #0007", 23333, "2024-04-30", "pendente", 3, 3, "Parcela"},
  };
  EXPECT_EQ(linhas("l.contrato_id = 7"), esperado);
  // Signing again (a retried request) books nothing more.
  EXPECT_TRUE(assinar(contrato(7, "2024-01-31", 100000, 30000, 3)).empty());
  EXPECT_EQ(linhas("l.contrato_id = 7").size(), 4u);
}

// Each case is total, deposit, instalment count and the amounts expected, in booking order.
// Contract ids run from 101 so each case can be read back alone.
TEST_F(LancamentosAutomaticosTest, AssinaturaSemSinalSemSaldoOuComPoucosCentavos) {
  struct Caso {
    std::int64_t total, sinal;
    int parcelas;
    std::vector<std::int64_t> valores;
  };
  std::int64_t id = 100;
  for (const auto& [total, sinal, parcelas, valores] : std::initializer_list<Caso>{
           {90000, 0, 2, {45000, 45000}},
           {50000, 50000, 1, {50000}},
           {2, 0, 3, {1, 1}},  // entries are never zero: fewer instalments
           {0, 0, 3, {}},
       }) {
    ++id;
    assinar(contrato(id, "2026-12-15", total, sinal, parcelas));
    std::vector<std::int64_t> obtidos;
    for (const auto& linha : linhas("l.contrato_id = " + std::to_string(id))) obtidos.push_back(linha.centavos);
    EXPECT_EQ(obtidos, valores) << total << " " << sinal << " " << parcelas;
  }
  // Contract 101 is dated 2026-12-15 and has no deposit. Row 0 is its first instalment, due
  // 2027-01-15, so row 1 shows the monthly step crossing into a new year.
  EXPECT_EQ(linhas("l.contrato_id = 101")[1].vencimento, "2027-02-15");
  // Contract 103 asked for 3 instalments of a 2-cent total but got 2. The stored instalment count
  // is the number actually booked, not the number asked for.
  EXPECT_EQ(linhas("l.contrato_id = 103")[1].total, 2);

  // An impossible date, a deposit above the total, and zero instalments. Each must be refused with
  // invalid_argument.
  for (const auto& ruim : {contrato(1, "2026-02-30", 100, 0, 1), contrato(1, "2026-02-01", 100, 200, 1),
                           contrato(1, "2026-02-01", 100, 0, 0)})
    EXPECT_THROW(assinar(ruim), std::invalid_argument);
}

TEST_F(LancamentosAutomaticosTest, VendaLancadaUmaVezEEstornoCancela) {
  // 8550 cents paid at a date and time. The booking keeps only the date, is marked paid at once,
  // and is filed under "Venda na vitrine".
  const VendaOnline venda{"pedido-abc", "1042", 8550, "2026-03-02T14:30:00", std::nullopt, "3 fotos · Corrida", "evento"};
  auto lancar = [&](const VendaOnline& v) {
    return banco_.transacao([&](banco::Conexao& c) { return financeiro::lancarVendaOnline(c, v); });
  };
  // Booking the same order key again returns the first id and adds no row.
  const auto id = lancar(venda);
  ASSERT_TRUE(id);
  EXPECT_EQ(lancar(venda), id);
  const std::vector<Linha> esperado{
      {"Venda na vitrine · pedido #1042", 8550, "2026-03-02", "pago", {}, {}, "Venda na vitrine"}};
  EXPECT_EQ(linhas("l.origem = 'vitrine'"), esperado);

  // A choice within the package carries no money: nothing is booked.
  EXPECT_EQ(lancar(VendaOnline{"pedido-sel", "1043", 0, "2026-03-02", std::nullopt, std::nullopt, std::nullopt}),
            std::nullopt);

  // Returns whether a booking was cancelled. pedido-sel had nothing booked, so its refund reports
  // false.
  auto estornar = [&](const char* pedido) {
    return banco_.transacao([&](banco::Conexao& c) { return financeiro::estornarVendaOnline(c, pedido); });
  };
  EXPECT_TRUE(estornar("pedido-abc"));
  EXPECT_FALSE(estornar("pedido-sel"));
  EXPECT_EQ(linhas("l.origem = 'vitrine'")[0].status, "cancelado");
  // The refunded order synced again stays refunded.
  EXPECT_EQ(lancar(venda), id);
  EXPECT_EQ(linhas("l.origem = 'vitrine'")[0].status, "cancelado");
}

// The caller fails after the booking call inside the same transaction. The rollback must remove
// the contract's bookings too.
TEST_F(LancamentosAutomaticosTest, NadaFicaLancadoSeOChamadorDesiste) {
  EXPECT_THROW(banco_.transacao([&](banco::Conexao& c) {
                 financeiro::lancarAssinaturaContrato(c, contrato(9, "2026-05-10", 1000, 100, 2));
                 throw std::runtime_error("o contrato não pôde ser assinado");
               }),
               std::runtime_error);
  EXPECT_TRUE(linhas("l.contrato_id = 9").empty());
}

}  // namespace
