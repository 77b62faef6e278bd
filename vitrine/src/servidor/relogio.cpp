#include "servidor/relogio.hpp"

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

namespace estudix::vitrine {

std::optional<std::int64_t> segundosDeIsoUtc(std::string_view texto) {
  if (texto.size() != 20 || texto[19] != 'Z') return std::nullopt;
  std::tm partes{};
  std::string copia(texto);
  const char* fim = strptime(copia.c_str(), "%Y-%m-%dT%H:%M:%SZ", &partes);
  if (!fim || *fim != '\0') return std::nullopt;
  std::int64_t segundos = timegm(&partes);
  if (isoUtc(segundos) != texto) return std::nullopt;  // 2026-02-30 and friends
  return segundos;
}

}  // namespace estudix::vitrine
