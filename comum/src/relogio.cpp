#include "comum/relogio.hpp"

#include <chrono>
#include <ctime>

namespace estudix {

std::int64_t segundosDesdeEpoca() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string agoraIsoLocal() {
  auto agora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm partes{};
#ifdef _WIN32
  localtime_s(&partes, &agora);
#else
  localtime_r(&agora, &partes);
#endif
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &partes);
  return texto;
}

}  // namespace estudix
