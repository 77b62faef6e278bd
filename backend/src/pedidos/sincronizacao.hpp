#pragma once
// Brings the platform's paid and refunded orders to this computer, page by page of the order feed.
//
// Promises:
// - Syncs of this process run one at a time (the login sync, the poller, the button), so none books twice;
//   another computer or a restart after a crash is covered by the orders' platform keys and the cursor,
//   which change in the same transaction as the orders of each page.
// - With the platform out of reach, `online` is false, `sincronizado_em` stays as it was and nothing is lost:
//   the pages already stored stay, and the next sync goes on from the cursor.
#include <optional>
#include <string>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"
#include "plataforma/http_plataforma.hpp"

namespace estudix::pedidos {

inline constexpr int kPedidosPorPagina = 500;

// `token` is the account's platform token (none when the sign-in was offline). Answers the sync record.
http::Json sincronizar(banco::Banco& estudio, const backend::HttpPlataforma& plataforma, const std::optional<std::string>& token);

}  // namespace estudix::pedidos
