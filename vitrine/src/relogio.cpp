#include "relogio.hpp"

#include <chrono>
#include <ctime>

namespace estudix::vitrine {

std::int64_t agoraEmSegundos() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoUtc(std::int64_t segundos) {
  std::time_t instante = static_cast<std::time_t>(segundos);
  std::tm partes{};
  gmtime_r(&instante, &partes);
  char texto[32];
  std::strftime(texto, sizeof texto, "%FT%TZ", &partes);
  return texto;
}

}  // namespace estudix::vitrine
