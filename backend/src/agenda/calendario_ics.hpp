#pragma once
// The agenda as an iCalendar file (RFC 5545) that a phone's calendar imports: one event per appointment,
// with its local times tied to the machine's time zone (TZID plus that zone's VTIMEZONE), so the phone
// shows them at the same hour even when it is set to another zone.
#include <string>
#include <vector>

#include "agenda/agendamento.hpp"

namespace estudix::agenda {

// The machine's time-zone name (`America/Sao_Paulo`), from TZ, /etc/timezone or /etc/localtime; empty when
// it cannot be told, and the times are then written as floating local times.
std::string zonaDaMaquina();

std::string calendarioIcs(const std::vector<Agendamento>& agendamentos, const std::string& zona);

}  // namespace estudix::agenda
