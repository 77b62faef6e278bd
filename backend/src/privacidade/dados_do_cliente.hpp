#pragma once
// Everything the studio keeps about one client, as one JSON document: the record and its addresses, the
// appointments, quotes (with options and lines), contracts (text and signature evidence), finance entries
// (its own and its contracts'), sessions with their photo list, and the online orders bought with the client's
// e-mail. Rows are read column by column from the tables themselves, so a column a later version adds (more
// signature evidence, say) is exported without a change here. Nothing of another client enters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"

namespace estudix::privacidade {

// Null when the client does not exist.
// Which finance entries are the client's: its own, its contracts', and the online sales bought with its e-mail
// (keyed by the platform's order id). `?1` is the client's id; a WHERE clause over `lancamentos`.
inline constexpr std::string_view kLancamentosDoCliente =
    "cliente_id = ?1 OR contrato_id IN (SELECT id FROM contratos WHERE cliente_id = ?1)"
    " OR pedido_plataforma IN (SELECT CAST(p.plataforma_id AS TEXT) FROM pedidos p JOIN clientes c"
    " ON c.id = ?1 AND c.email <> '' AND lower(p.comprador_email) = lower(c.email))";

std::optional<http::Json> dadosDoCliente(banco::Conexao& conexao, std::int64_t clienteId);

// Every row of `tabela` matching `filtro` (a WHERE clause over the table's own columns, with `?` bound to
// `valor`), each as an object of its columns. `tabela` and `filtro` are constants of this program.
http::Json linhasDaTabela(banco::Conexao& conexao, std::string_view tabela, std::string_view filtro,
                          std::int64_t valor);
http::Json linhasDaTabela(banco::Conexao& conexao, std::string_view tabela, std::string_view filtro,
                          const std::string& valor);

}  // namespace estudix::privacidade
