#pragma once
// The Pix charges of the studio's records, each with its code and QR image. The transaction id ties a
// payment to its record, so the photographer finds it in the bank statement:
//   a contract's deposit "CTR0002SINAL" and its instalment n "CTR0002P<n>" (the same in Finance once signed),
//   a quote's deposit "ORC0008SINAL" (with the option's position after it when the quote has several),
//   any other entry of Finance "LANC<id>".
#include <cstdint>
#include <optional>
#include <string>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"
#include "financeiro/lancamento.hpp"

namespace estudix::pix {

// The studio's receiver data; 422 `pix_sem_chave` when the settings have no key.
struct Recebedor {
  std::string chave;
  std::string nome;
  std::string cidade;
};
std::optional<Recebedor> recebedorDoEstudio(banco::Conexao& conexao);
Recebedor exigirRecebedor(banco::Conexao& conexao);

std::string txidDoLancamento(banco::Conexao& conexao, const financeiro::Lancamento& lancamento);

// {rotulo, valor (reais), vencimento, txid, codigo}.
http::Json cobrancaJson(const Recebedor& recebedor, const std::string& rotulo, std::int64_t centavos,
                        const std::string& txid, const std::optional<std::string>& vencimento = std::nullopt);

// The "copia e cola" text of a pending receivable (422 when the entry is not one).
std::string codigoDoLancamento(banco::Conexao& conexao, const Recebedor& recebedor,
                               const financeiro::Lancamento& lancamento);

http::Json cobrancaDoLancamento(banco::Conexao& conexao, std::int64_t id);
http::Json cobrancasDoOrcamento(banco::Conexao& conexao, std::int64_t id);
http::Json cobrancasDoContrato(banco::Conexao& conexao, std::int64_t id);

// Adds `qr` (a PNG data: address) beside each `codigo` of a reply; done after the database read, since the
// studio's connection is shared and image work never holds it.
void acrescentarQr(http::Json& resposta);

}  // namespace estudix::pix
