#pragma once
// The two answers a client gives to a quote. Acceptance marks the quote accepted and creates the session
// and, when asked, the appointment, all in the caller's one transaction; refusal records the reason.
#include "comum/banco.hpp"
#include "comum/http_json.hpp"
#include "orcamentos/orcamento.hpp"

namespace estudix::orcamentos {

// 409 unless the quote is a draft or sent; 422 for a lead quote, an unknown option or a bad time.
void aceitarOrcamento(banco::Conexao& conexao, Orcamento& orcamento, const http::Json& corpo);
// 409 unless the quote is a draft or sent; 422 for an unknown reason.
void recusarOrcamento(Orcamento& orcamento, const http::Json& corpo);

}  // namespace estudix::orcamentos
