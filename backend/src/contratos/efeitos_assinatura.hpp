#pragma once
// What signing a contract does in other modules: confirms its appointment and books the deposit and the
// instalments in finance. Both run inside the signature's transaction on the caller's connection.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"
#include "contratos/contrato.hpp"

namespace estudix::contratos {

// The signature, as the studio's button and an online signature both record it: 409 unless a draft or sent;
// 422 without `assinado_por`, with an unknown `meio` or a bad `assinado_em`. Then confirms the appointment and
// books the payments.
void assinarContrato(banco::Conexao& conexao, Contrato& contrato, const http::Json& corpo);

// The appointment linked to the contract (its own, else its quote's), confirmed; none when there is none.
void confirmarAgendamentoDoContrato(banco::Conexao& conexao, const Contrato& contrato);
// Books the deposit (when above zero) and the instalments, due from `dataAssinatura` on.
void lancarPagamentosDoContrato(banco::Conexao& conexao, const Contrato& contrato, const std::string& dataAssinatura);
// Future sessions without a signed contract, for the summary card.
std::int64_t ensaiosFuturosSemContrato(banco::Conexao& conexao, const std::string& hoje);

}  // namespace estudix::contratos
