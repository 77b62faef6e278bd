#pragma once
// Marking an appointment done ("realizar"), optionally creating its photo session.
//
// Promises: runs in the caller's transaction, so the session and the appointment's new state are written
// together or not at all. A session is created at most once per appointment: asking again answers 409.
#include <cstdint>

#include "agenda/agendamento.hpp"
#include "comum/banco.hpp"

namespace estudix::agenda {

Agendamento realizar(banco::Conexao& conexao, std::int64_t id, bool criarEnsaio);

// Creates the photo session of a session appointment and answers its id (ensaio_do_agendamento.cpp).
std::int64_t criarEnsaioDoAgendamento(banco::Conexao& conexao, const Agendamento& agendamento);

}  // namespace estudix::agenda
