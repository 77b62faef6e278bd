#pragma once
// The one clock of the servers: whole seconds since the epoch for expiries and counters, and ISO 8601 texts
// in local time (`YYYY-MM-DDTHH:MM:SS`, no zone) for the moments the interface shows.
//
// Tests pin it: `ESTUDIX_AGORA=2026-01-31T09:00:00` (local time; set `TZ` for a fixed zone) makes the
// process start at that moment, and time then runs on from there, so timeouts and expiries still work.
// Every "now" and "today" of a business rule must come from here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace estudix {

std::int64_t segundosDesdeEpoca();
std::string agoraIsoLocal();
// `YYYY-MM-DD` of the local day now.
std::string hojeIsoLocal();
// Local ISO text of a moment given in seconds since the epoch.
std::string isoLocal(std::int64_t segundos);

// Whether a text is a real calendar day written `YYYY-MM-DD` (2026-02-30 is not).
bool dataIsoValida(std::string_view texto);

// Pins the clock in-process (tests that do not start a server); nullopt returns it to the system's.
void fixarRelogio(std::optional<std::int64_t> segundosAgora);

}  // namespace estudix
