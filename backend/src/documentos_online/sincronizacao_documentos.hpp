#pragma once
// Brings the clients' online answers (a quote's chosen option, a contract's signature) to this computer,
// page by page of the platform's answer feed, and books each through the same acceptance and signing the
// studio's own buttons run.
//
// Promises (as the order sync): each page is one transaction with the cursor; an answer is applied only while
// its link is still `publicado` here and leaves that state in the same transaction, so a kill, a second sync
// or a replayed page books nothing twice. A document decided here meanwhile wins: the answer is not booked.
// Withdrawals decided offline are sent to the platform first.
#include <optional>
#include <string>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"
#include "plataforma/http_plataforma.hpp"

namespace estudix::documentos_online {

inline constexpr int kRespostasPorPagina = 200;

// The answers booked now, each {tipo, documento_id, numero, nome, mensagem}. Empty when offline.
http::Json sincronizar(banco::Banco& estudio, const backend::HttpPlataforma& plataforma,
                       const std::optional<std::string>& token);

// One page of the feed in the caller's transaction (exposed for tests of the booking rules).
http::Json aplicarPagina(banco::Conexao& conexao, const http::Json& respostas, std::int64_t ate);

}  // namespace estudix::documentos_online
