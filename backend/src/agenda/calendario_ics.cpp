#include "agenda/calendario_ics.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "agenda/data_hora_local.hpp"
#include "comum/relogio.hpp"

namespace estudix::agenda {

namespace {

struct LiberaComponente {
  void operator()(icalcomponent* componente) const { icalcomponent_free(componente); }
};
using Componente = std::unique_ptr<icalcomponent, LiberaComponente>;

// libical's own zone table is shared by the whole process and not thread-safe.
std::mutex& travaZonas() {
  static std::mutex trava;
  return trava;
}

icaltimezone* zonaDoLibical(const std::string& nome) {
  return nome.empty() ? nullptr : icaltimezone_get_builtin_timezone(nome.c_str());
}

// A floating time (no zone in the value); the TZID parameter ties it to the calendar's VTIMEZONE.
icaltimetype horaLocal(const std::string& texto) {
  const DataHoraLocal momento = *lerDataHoraLocal(texto);
  icaltimetype hora = icaltime_null_time();
  hora.year = static_cast<int>(momento.data.year());
  hora.month = static_cast<int>(static_cast<unsigned>(momento.data.month()));
  hora.day = static_cast<int>(static_cast<unsigned>(momento.data.day()));
  hora.hour = momento.hora;
  hora.minute = momento.minuto;
  hora.is_date = 0;
  return hora;
}

// The zone's VTIMEZONE under its plain name (phone calendars recognise `America/Sao_Paulo`, not libical's own
// prefixed TZID), with only the rules in force from a day before `inicio` to a day after `fim`: the full
// history runs from 1914 to 2037 and the calendar needs none of it.
icalcomponent* definicaoDaZona(icaltimezone* zona, const std::string& nome, const std::string& inicio,
                               const std::string& fim) {
  icalcomponent* definicao = icalcomponent_new_clone(icaltimezone_get_component(zona));
  icalproperty_set_tzid(icalcomponent_get_first_property(definicao, ICAL_TZID_PROPERTY), nome.c_str());
  // Local wall times read as UTC are off by hours at most: the day's margin covers it.
  icaltimetype de = horaLocal(inicio), ate = horaLocal(fim);
  icaltime_adjust(&de, -1, 0, 0, 0);
  icaltime_adjust(&ate, 1, 0, 0, 0);
  de.zone = ate.zone = icaltimezone_get_utc_timezone();
  icaltimezone_truncate_vtimezone(definicao, de, ate, 0);
  return definicao;
}

icalproperty* comZona(icalproperty* propriedade, const std::string& zona) {
  if (!zona.empty()) icalproperty_set_parameter(propriedade, icalparameter_new_tzid(zona.c_str()));
  return propriedade;
}

icalproperty_status statusIcs(const std::string& status) {
  if (status == "pendente") return ICAL_STATUS_TENTATIVE;
  if (status == "cancelado") return ICAL_STATUS_CANCELLED;
  return ICAL_STATUS_CONFIRMED;
}

std::string descricao(const Agendamento& a) {
  std::string texto;
  if (a.clienteNome) texto = "Cliente: " + *a.clienteNome;
  if (a.observacoes) texto += (texto.empty() ? "" : "\n") + *a.observacoes;
  return texto;
}

// `zona`: the TZID of the times, empty for floating ones.
icalcomponent* evento(const Agendamento& a, const std::string& zona, const icaltimetype& carimbo) {
  icalcomponent* ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
  // Stable per appointment, so importing a newer export updates the events instead of doubling them.
  icalcomponent_add_property(ev, icalproperty_new_uid(("agendamento-" + std::to_string(a.id) + "@estudix").c_str()));
  icalcomponent_add_property(ev, icalproperty_new_dtstamp(carimbo));
  icalcomponent_add_property(ev, comZona(icalproperty_new_dtstart(horaLocal(a.inicio)), zona));
  icalcomponent_add_property(ev, comZona(icalproperty_new_dtend(horaLocal(a.fim)), zona));
  icalcomponent_add_property(ev, icalproperty_new_summary(a.titulo.c_str()));
  if (a.local) icalcomponent_add_property(ev, icalproperty_new_location(a.local->c_str()));
  if (const auto texto = descricao(a); !texto.empty())
    icalcomponent_add_property(ev, icalproperty_new_description(texto.c_str()));
  icalcomponent_add_property(ev, icalproperty_new_status(statusIcs(a.status)));
  return ev;
}

}  // namespace

std::string calendarioIcs(const std::vector<Agendamento>& agendamentos, const std::string& nomeZona) {
  std::lock_guard trava(travaZonas());
  icaltimezone* zona = zonaDoLibical(nomeZona);
  const std::string tzid = zona ? nomeZona : std::string();

  Componente calendario(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendario.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendario.get(), icalproperty_new_prodid("-//Estudix//Agenda//PT-BR"));
  icalcomponent_add_property(calendario.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
  if (zona && !agendamentos.empty()) {
    std::string inicio = agendamentos.front().inicio, fim = agendamentos.front().fim;
    for (const Agendamento& a : agendamentos) {
      inicio = std::min(inicio, a.inicio);
      fim = std::max(fim, a.fim);
    }
    icalcomponent_add_component(calendario.get(), definicaoDaZona(zona, nomeZona, inicio, fim));
  }

  const icaltimetype carimbo =
      icaltime_from_timet_with_zone(static_cast<time_t>(segundosDesdeEpoca()), 0, icaltimezone_get_utc_timezone());
  for (const Agendamento& agendamento : agendamentos)
    icalcomponent_add_component(calendario.get(), evento(agendamento, tzid, carimbo));

  char* texto = icalcomponent_as_ical_string_r(calendario.get());
  std::string resultado(texto);
  icalmemory_free_buffer(texto);
  return resultado;
}

}  // namespace estudix::agenda
