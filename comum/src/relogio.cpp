/*
 * Supplies the current time as epoch seconds and formats it as local ISO-8601 text. The time can
 * be pinned to a chosen start that then advances with a monotonic clock. The pin is set by
 * fixarRelogio or, on the first read, from ESTUDIX_AGORA. Both paths share fixacao and
 * ambienteLido under one mutex, so calling fixarRelogio before the first read keeps the
 * environment from being consulted.
 */
#include "comum/relogio.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace estudix {

namespace {

using Relogio = std::chrono::steady_clock;

struct Fixacao {
  std::int64_t inicio;            // the pinned moment, seconds since the epoch
  Relogio::time_point referencia;  // when it was pinned
};

std::mutex guarda;
std::optional<Fixacao> fixacao;
bool ambienteLido = false;

std::optional<std::int64_t> lerAmbiente() {
  const char* texto = std::getenv("ESTUDIX_AGORA");
  if (!texto || !*texto) return std::nullopt;
  std::tm partes{};
  partes.tm_isdst = -1;
  // Expects six numbers in the form year-month-dayThour:minute:second, read as local time;
  // anything else leaves the clock unpinned.
  if (std::sscanf(texto, "%d-%d-%dT%d:%d:%d", &partes.tm_year, &partes.tm_mon, &partes.tm_mday, &partes.tm_hour,
                  &partes.tm_min, &partes.tm_sec) != 6)
    return std::nullopt;
  partes.tm_year -= 1900;
  partes.tm_mon -= 1;
  return static_cast<std::int64_t>(std::mktime(&partes));
}

std::tm local(std::int64_t segundos) {
  auto instante = static_cast<std::time_t>(segundos);
  std::tm partes{};
#ifdef _WIN32
  localtime_s(&partes, &instante);
#else
  localtime_r(&instante, &partes);
#endif
  return partes;
}

}  // namespace

void fixarRelogio(std::optional<std::int64_t> segundosAgora) {
  std::lock_guard trava(guarda);
  ambienteLido = true;
  if (segundosAgora)
    fixacao = Fixacao{*segundosAgora, Relogio::now()};
  else
    fixacao.reset();
}

std::int64_t segundosDesdeEpoca() {
  {
    std::lock_guard trava(guarda);
    if (!ambienteLido) {
      ambienteLido = true;
      if (auto inicio = lerAmbiente()) fixacao = Fixacao{*inicio, Relogio::now()};
    }
    // A pinned clock moves by elapsed steady-clock time: pinning at 1000 and reading 30 s later
    // gives 1030.
    if (fixacao)
      return fixacao->inicio +
             std::chrono::duration_cast<std::chrono::seconds>(Relogio::now() - fixacao->referencia).count();
  }
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string isoLocal(std::int64_t segundos) {
  auto partes = local(segundos);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &partes);
  return texto;
}

std::string agoraIsoLocal() { return isoLocal(segundosDesdeEpoca()); }

// The first ten characters of the ISO text are the YYYY-MM-DD date.
std::string hojeIsoLocal() { return agoraIsoLocal().substr(0, 10); }

bool dataIsoValida(std::string_view texto) {
  int ano = 0;
  unsigned mes = 0, dia = 0;
  char resto = 0;
  // Exactly three conversions means nothing follows the day; year_month_day::ok then rejects
  // impossible days such as April 31.
  if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-') return false;
  const std::string copia(texto);
  if (std::sscanf(copia.c_str(), "%4d-%2u-%2u%c", &ano, &mes, &dia, &resto) != 3) return false;
  return std::chrono::year_month_day(std::chrono::year(ano), std::chrono::month(mes), std::chrono::day(dia)).ok();
}

}  // namespace estudix
