#pragma once
// The appointment as the API reads and writes it.
//
// Promises: `lerNovoAgendamento` and `aplicarAlteracao` either fill the record from the body or throw
// http::ErroHttp 422 naming what is wrong; they check forms and the interval, not whether the client and
// address exist (the repository does, inside the change's transaction).
#include "agenda/agendamento.hpp"
#include "comum/escritor_json.hpp"
#include "comum/http_json.hpp"

namespace estudix::agenda {

Agendamento lerNovoAgendamento(const http::Json& corpo);
// A partial update: only the fields present change. Choosing another client without naming an address
// drops the former client's address.
void aplicarAlteracao(Agendamento& agendamento, const http::Json& corpo);

// The record as every reply shows it: lists write it straight into their text; the few replies built as a
// tree (the start page's summary) take the same fields through paraJson.
void escreverJson(http::EscritorJson& json, const Agendamento& agendamento);
http::Json paraJson(const Agendamento& agendamento);

}  // namespace estudix::agenda
