#pragma once
// The entries other modules book by themselves. Each function runs on the caller's connection, inside the
// caller's transaction, so the booking and the caller's own change (a contract signed, an order synced)
// are kept or lost together. They throw std::invalid_argument for values a caller must never pass.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/banco.hpp"

namespace estudix::financeiro {

struct AssinaturaContrato {
  std::int64_t contratoId = 0;
  std::optional<std::int64_t> clienteId;
  std::string descricao;         // what the entries say, e.g. "Contrato #0007 · Casamento Ana e Rui"
  std::string dataAssinatura;    // YYYY-MM-DD
  std::int64_t totalCentavos = 0;
  std::int64_t sinalCentavos = 0;  // 0 when there is no deposit; at most the total
  int parcelas = 1;                // instalments of the balance; at least 1 when there is a balance
  std::optional<std::string> categoriaEnsaio;  // "studio", "externo", "evento": the report's kind of job
};

// Books a signed contract: the deposit ("Sinal") due on the signature date and the balance ("Parcela") in
// monthly instalments due from one month after it, all pending. The instalments add up to the balance
// exactly, leftover cents on the first ones (1.000,00 with 300,00 down in 3: 233,34 + 233,33 + 233,33), and
// keep the signature's day, clamped at month ends (31/01 → 28 or 29/02 → 31/03). Each instalment carries
// `parcela_numero`/`parcela_total`; every entry carries `contrato_id`. Entries are never zero: a balance of
// fewer cents than instalments gets fewer instalments. Books nothing when the contract already has entries.
// Returns the ids booked, deposit first.
std::vector<std::int64_t> lancarAssinaturaContrato(banco::Conexao& conexao, const AssinaturaContrato& assinatura);

struct VendaOnline {
  std::string pedidoPlataforma;  // the platform's order id: the booking's key
  std::string numero;            // the order's number as shown ("#{numero}")
  std::int64_t repasseCentavos = 0;  // what the studio receives
  std::string pagoEm;            // when it was paid: YYYY-MM-DD, or a date-time whose first 10 characters are one
  std::optional<std::int64_t> clienteId;
  std::optional<std::string> observacoes;  // the sale's details, shown under the description
  std::optional<std::string> categoriaEnsaio;
};

// Books a paid online order as one received entry (`origem` "vitrine", category "Venda na vitrine"). The
// same order booked again changes nothing and answers the same id; an order whose share is 0 (a choice
// within the package) books nothing and answers nullopt.
std::optional<std::int64_t> lancarVendaOnline(banco::Conexao& conexao, const VendaOnline& venda);

// A refund: cancels the order's entry. False when the order has no entry (nothing was booked for it).
bool estornarVendaOnline(banco::Conexao& conexao, std::string_view pedidoPlataforma);

}  // namespace estudix::financeiro
