#pragma once
// The clock as the servers store it: whole seconds since the epoch for expiries and counters, and
// ISO 8601 texts in local time (`YYYY-MM-DDTHH:MM:SS`, no zone) for the moments the interface shows.
#include <cstdint>
#include <string>

namespace estudix {

std::int64_t segundosDesdeEpoca();
std::string agoraIsoLocal();

}  // namespace estudix
