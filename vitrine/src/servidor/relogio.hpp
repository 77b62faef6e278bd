#pragma once
// Moments people and peers read are ISO 8601 texts in UTC: the platform serves studios in every time zone.
// Moments that are compared (expiry, rate-limit windows) stay Unix seconds (estudix::segundosDesdeEpoca).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace estudix::vitrine {

std::string isoUtc(std::int64_t segundos);

// The studio's zone when its account names none.
inline constexpr const char* kFusoPadrao = "America/Sao_Paulo";

// Seconds to add to a Unix moment to get the wall-clock time of zone `fuso` (an IANA name) at that moment;
// an unknown name counts as the default zone.
std::int64_t deslocamentoDoFuso(std::string_view fuso, std::int64_t segundos);

// Reads `YYYY-MM-DDTHH:MM:SSZ` (the form isoUtc writes); nullopt for anything else.
std::optional<std::int64_t> segundosDeIsoUtc(std::string_view texto);

}  // namespace estudix::vitrine
