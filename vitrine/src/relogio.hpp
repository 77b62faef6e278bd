#pragma once
// Moments people and peers read are ISO 8601 texts in UTC: the platform serves studios in every time zone.
// Moments that are compared (expiry, rate-limit windows) stay Unix seconds (estudix::segundosDesdeEpoca).

#include <cstdint>
#include <string>

namespace estudix::vitrine {

std::string isoUtc(std::int64_t segundos);

}  // namespace estudix::vitrine
