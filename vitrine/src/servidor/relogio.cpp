/*
 * Converts between Unix seconds and their ISO 8601 UTC text, and finds a named zone's UTC offset
 * at a given moment through GLib.
 */
#include "servidor/relogio.hpp"

#include <glib.h>

#include <ctime>
#include <string>

namespace estudix::vitrine {

std::string isoUtc(std::int64_t segundos) {
  std::time_t instante = static_cast<std::time_t>(segundos);
  std::tm partes{};
  gmtime_r(&instante, &partes);
  char texto[32];
  std::strftime(texto, sizeof texto, "%FT%TZ", &partes);
  return texto;
}

std::int64_t deslocamentoDoFuso(std::string_view fuso, std::int64_t segundos) {
  // GLib reads the system's zone database and is safe across threads (unlike swapping TZ for localtime).
  GTimeZone* zona = g_time_zone_new_identifier(std::string(fuso).c_str());
  // An unknown zone name falls back to the default zone; if even that cannot be loaded, the offset
  // is 0, meaning UTC.
  if (!zona) zona = g_time_zone_new_identifier(kFusoPadrao);
  if (!zona) return 0;
  GDateTime* utc = g_date_time_new_from_unix_utc(segundos);
  GDateTime* local = utc ? g_date_time_to_timezone(utc, zona) : nullptr;
  // GLib gives the offset in microseconds, so dividing gives seconds: three hours behind UTC comes
  // out as -10800.
  const std::int64_t deslocamento = local ? g_date_time_get_utc_offset(local) / G_TIME_SPAN_SECOND : 0;
  if (local) g_date_time_unref(local);
  if (utc) g_date_time_unref(utc);
  g_time_zone_unref(zona);
  return deslocamento;
}

}  // namespace estudix::vitrine

namespace estudix::vitrine {

std::optional<std::int64_t> segundosDeIsoUtc(std::string_view texto) {
  if (texto.size() != 20 || texto[19] != 'Z') return std::nullopt;
  std::tm partes{};
  std::string copia(texto);
  const char* fim = strptime(copia.c_str(), "%Y-%m-%dT%H:%M:%SZ", &partes);
  if (!fim || *fim != '\0') return std::nullopt;
  // timegm normalizes fields that are out of range, so 30 February becomes 2 March; the check
  // below catches this by formatting the result again.
  std::int64_t segundos = timegm(&partes);
  if (isoUtc(segundos) != texto) return std::nullopt;  // 2026-02-30 and friends
  return segundos;
}

}  // namespace estudix::vitrine
