#pragma once
// A buyer's personal data on the platform (name, e-mail, WhatsApp of the orders they placed), on the request
// of the studio that sold to them: looked up and anonymised by e-mail, within one account only.
//
// Promises:
// - Anonymising rewrites the buyer fields of the account's orders with that e-mail and nothing else: amounts,
//   states, dates, items and feed positions stay, so the studio's sales figures read as before.
// - An anonymised order keeps the name kCompradorRemovido and an empty e-mail; the e-mail no longer finds it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "banco/banco.hpp"

namespace estudix::vitrine {

inline constexpr std::string_view kCompradorRemovido = "Comprador removido";

// The ids of the orders anonymised (none when the e-mail bought nothing from the account).
std::vector<std::int64_t> anonimizarComprador(banco::Banco& banco, std::int64_t contaId, const std::string& email);

// The e-mail of one of the account's orders; empty when the order is not the account's or is anonymised.
std::string emailDoPedido(banco::Banco& banco, std::int64_t contaId, std::int64_t pedidoId);

}  // namespace estudix::vitrine
