#pragma once
// The agenda's instants: local date-times without zone, `YYYY-MM-DDTHH:MM:00` (seconds always zero), as the
// page sends and receives them. Texts of this exact form sort in time order, so the database compares them
// as texts; the calendar arithmetic (week starts, next days) is done on real dates, never on the text.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace estudix::agenda {

struct DataHoraLocal {
  std::chrono::year_month_day data;
  int hora = 0;
  int minuto = 0;

  std::string texto() const;        // YYYY-MM-DDTHH:MM:00
  std::string textoData() const;    // YYYY-MM-DD
  auto operator<=>(const DataHoraLocal&) const = default;
};

// The exact form with a real calendar date and time; anything else is nullopt.
std::optional<DataHoraLocal> lerDataHoraLocal(std::string_view texto);

// A field in that form, or http::ErroHttp 422 naming the field.
DataHoraLocal exigirDataHoraLocal(std::string_view texto, std::string_view campo);

// An appointment's interval: the end after the start, on the same day; else 422.
void exigirIntervaloNoMesmoDia(const DataHoraLocal& inicio, const DataHoraLocal& fim);

// Midnight of the day `dias` calendar days after that of `momento` (negative goes back).
DataHoraLocal inicioDoDia(const DataHoraLocal& momento, int dias = 0);
// Midnight of the Monday of the week of `momento`.
DataHoraLocal inicioDaSemana(const DataHoraLocal& momento);

// The current local instant of the backend's clock, seconds dropped.
DataHoraLocal agoraLocal();

}  // namespace estudix::agenda
