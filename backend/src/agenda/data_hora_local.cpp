/*
 * Parses, prints and checks the agenda's zone-less local date-times, and does day and week
 * arithmetic on chrono calendar dates. lerDataHoraLocal is the single strict parser:
 * exigirDataHoraLocal and agoraLocal both go through it. The interval check and the week start
 * work on the parsed DataHoraLocal fields, never on the text.
 */
#include "agenda/data_hora_local.hpp"

#include <cstdio>

#include "comum/campos_json.hpp"
#include "comum/relogio.hpp"

namespace estudix::agenda {

namespace {

using namespace std::chrono;

// Reads `largura` decimal digits at `posicao`; -1 when any of them is not a digit.
int digitos(std::string_view texto, std::size_t posicao, std::size_t largura) {
  // The caller must keep posicao + largura within texto; lerDataHoraLocal does so by requiring
  // exactly 19 characters before calling this.
  int valor = 0;
  for (std::size_t i = posicao; i < posicao + largura; ++i) {
    if (texto[i] < '0' || texto[i] > '9') return -1;
    valor = valor * 10 + (texto[i] - '0');
  }
  return valor;
}

DataHoraLocal meiaNoite(year_month_day data) { return DataHoraLocal{data, 0, 0}; }

}  // namespace

std::string DataHoraLocal::textoData() const {
  // 16 bytes hold the 10 characters of YYYY-MM-DD plus the terminator, with room to spare.
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04d-%02u-%02u", static_cast<int>(data.year()),
                static_cast<unsigned>(data.month()), static_cast<unsigned>(data.day()));
  return texto;
}

std::string DataHoraLocal::texto() const {
  char hora_[16];
  std::snprintf(hora_, sizeof hora_, "T%02d:%02d:00", hora, minuto);
  return textoData() + hora_;
}

std::optional<DataHoraLocal> lerDataHoraLocal(std::string_view texto) {
  // YYYY-MM-DDTHH:MM:00
  if (texto.size() != 19 || texto[4] != '-' || texto[7] != '-' || texto[10] != 'T' || texto[13] != ':' ||
      texto[16] != ':' || texto.substr(17) != "00")
    return std::nullopt;
  const int ano = digitos(texto, 0, 4), mes = digitos(texto, 5, 2), dia = digitos(texto, 8, 2);
  const int hora = digitos(texto, 11, 2), minuto = digitos(texto, 14, 2);
  // Month and day are only checked for being digits here. Month 00 or day 32 falls through to
  // data.ok() below, which also rejects day 30 in February.
  if (ano < 1 || mes < 0 || dia < 0 || hora < 0 || hora > 23 || minuto < 0 || minuto > 59) return std::nullopt;
  const year_month_day data{year{ano}, month{static_cast<unsigned>(mes)}, day{static_cast<unsigned>(dia)}};
  if (!data.ok()) return std::nullopt;
  return DataHoraLocal{data, hora, minuto};
}

DataHoraLocal exigirDataHoraLocal(std::string_view texto, std::string_view campo) {
  auto lido = lerDataHoraLocal(texto);
  if (!lido) http::campoInvalido(campo, "deve ser data e hora locais no formato AAAA-MM-DDTHH:MM:00.");
  return *lido;
}

void exigirIntervaloNoMesmoDia(const DataHoraLocal& inicio, const DataHoraLocal& fim) {
  // A start equal to the end is refused, as well as an end before the start.
  if (fim <= inicio) http::recusar("O fim precisa ser depois do início", "intervalo_invalido");
  if (fim.data != inicio.data)
    http::recusar("O compromisso precisa começar e terminar no mesmo dia", "intervalo_invalido");
}

DataHoraLocal inicioDoDia(const DataHoraLocal& momento, int dias) {
  // Going through sys_days lets the addition cross month and year ends: adding 1 to a month's last
  // day gives the next month's first day.
  return meiaNoite(year_month_day{sys_days{momento.data} + days{dias}});
}

DataHoraLocal inicioDaSemana(const DataHoraLocal& momento) {
  // For a Wednesday iso_encoding is 3, so this goes back 2 days to Monday's midnight; for a Monday
  // it goes back 0.
  const weekday diaDaSemana{sys_days{momento.data}};
  // Monday is 1 in iso_encoding (Sunday 7), so this is how many days back Monday lies.
  return inicioDoDia(momento, -static_cast<int>(diaDaSemana.iso_encoding() - 1));
}

DataHoraLocal agoraLocal() {
  auto texto = agoraIsoLocal();
  // Zeroes the two seconds characters at positions 17 and 18, since lerDataHoraLocal accepts only
  // "00" there; the seconds are dropped, not rounded.
  texto.replace(17, 2, "00");
  return *lerDataHoraLocal(texto);
}

}  // namespace estudix::agenda
