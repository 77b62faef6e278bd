#pragma once
// The agenda as an iCalendar file (RFC 5545) that a phone's calendar imports: one event per appointment,
// with its local times tied to the studio's time zone (TZID plus that zone's VTIMEZONE, cut to the rules the
// exported range needs), so the phone shows them at the same hour even when it is set to another zone.
#include <string>
#include <vector>

#include "agenda/agendamento.hpp"

namespace estudix::agenda {

// The studio's time zone. The agenda's times are the studio's wall-clock times whatever the computer is set
// to (a machine on UTC must not shift them), and the studio has no zone setting yet: São Paulo's.
inline constexpr const char* kZonaDoEstudio = "America/Sao_Paulo";

// `zona` unknown to the zone table: the times are written as floating local times.

std::string calendarioIcs(const std::vector<Agendamento>& agendamentos, const std::string& zona);

}  // namespace estudix::agenda
