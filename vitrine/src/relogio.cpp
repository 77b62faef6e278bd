/*
 * Turns Unix seconds into a UTC text shaped YYYY-MM-DDTHH:MM:SSZ, through gmtime_r and strftime's
 * %F and %T.
 */
#include "relogio.hpp"

#include <ctime>

namespace estudix::vitrine {

std::string isoUtc(std::int64_t segundos) {
  std::time_t instante = static_cast<std::time_t>(segundos);
  std::tm partes{};
  gmtime_r(&instante, &partes);
  char texto[32];
  std::strftime(texto, sizeof texto, "%FT%TZ", &partes);
  return texto;
}

}  // namespace estudix::vitrine
