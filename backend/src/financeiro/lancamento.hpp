#pragma once
// An entry of the studio's book: money to receive or to pay, due on a day, in integer cents.
#include <cstdint>
#include <optional>
#include <string>

namespace estudix::financeiro {

struct Lancamento {
  std::int64_t id = 0;
  std::string tipo;  // "receber" or "pagar"; fixed after creation
  std::string descricao;
  std::int64_t valorCentavos = 0;  // above zero
  std::string vencimento;          // YYYY-MM-DD
  std::optional<std::int64_t> categoriaId;
  std::optional<std::int64_t> clienteId;
  std::optional<std::string> observacoes;
  std::string status = "pendente";  // "pendente", "pago", "cancelado"
  std::optional<std::string> pagoEm;
  std::optional<std::string> formaPagamento;
  std::optional<std::int64_t> parcelaNumero;
  std::optional<std::int64_t> parcelaTotal;
  std::optional<std::int64_t> contratoId;
  std::optional<std::string> origem;  // "contrato", "vitrine" or none (typed by hand)
  std::optional<std::string> pedidoPlataforma;
  std::optional<std::string> categoriaEnsaio;
  std::optional<std::int64_t> restanteDe;
  std::string criadoEm;

  // Filled by reads, for display only.
  std::optional<std::string> categoriaNome;
  std::optional<std::string> clienteNome;
};

}  // namespace estudix::financeiro
