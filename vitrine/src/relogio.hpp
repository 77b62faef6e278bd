#pragma once
// Moments as the platform stores them: whole seconds since the Unix epoch for what is compared (expiry,
// rate-limit windows), ISO 8601 UTC texts for what people and peers read.

#include <cstdint>
#include <string>

namespace estudix::vitrine {

std::int64_t agoraEmSegundos();
std::string isoUtc(std::int64_t segundos);

}  // namespace estudix::vitrine
