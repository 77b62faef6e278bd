/*
 * Parses `YYYY-MM-DD` calendar days and does month arithmetic on them. Month arithmetic goes
 * through an index of year*12 + month-1, which turns month overflow into the year. The http
 * readers turn a bad body date, or a bad year or month in the query, into a 422.
 */
#include "comum/data_iso.hpp"

#include <algorithm>
#include <cstdio>

#include "comum/campos_json.hpp"

namespace estudix {

namespace {

struct Dia {
  int ano, mes, dia;
};

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool bissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

int diasNoMes(int ano, int mes) {
  static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `mes` must be 1 to 12: every caller checks or normalises it first.
  return mes == 2 && bissexto(ano) ? 29 : kDias[mes - 1];
}

std::optional<Dia> lerDia(std::string_view texto) {
  if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-') return std::nullopt;
  auto numero = [&](std::size_t inicio, std::size_t tamanho) {
    int valor = 0;
    for (std::size_t i = inicio; i < inicio + tamanho; ++i) {
      // -1 for a non-digit fails the range check below, as does year 0000.
      if (texto[i] < '0' || texto[i] > '9') return -1;
      valor = valor * 10 + (texto[i] - '0');
    }
    return valor;
  };
  const Dia dia{numero(0, 4), numero(5, 2), numero(8, 2)};
  if (dia.ano < 1 || dia.mes < 1 || dia.mes > 12 || dia.dia < 1 || dia.dia > diasNoMes(dia.ano, dia.mes))
    return std::nullopt;
  return dia;
}

std::string escrever(int ano, int mes, int dia) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", ano, mes, dia);
  return texto;
}

}  // namespace

bool dataIsoValida(std::string_view texto) { return lerDia(texto).has_value(); }

// `data` must be valid, or `value()` throws std::bad_optional_access. Example: 2026-01-31 plus 1
// gives month index 24313, which is February 2026, and day min(31, 28), so 2026-02-28. Minus 1
// from 2026-01-15 gives 2025-12-15.
std::string somarMeses(std::string_view data, int meses) {
  const Dia dia = lerDia(data).value();
  const int indice = dia.ano * 12 + (dia.mes - 1) + meses;
  const int ano = indice / 12;
  const int mes = indice % 12 + 1;
  return escrever(ano, mes, std::min(dia.dia, diasNoMes(ano, mes)));
}

// Out-of-range months roll over: month 13 of 2025 gives 2026-01-01.
std::string primeiroDiaDoMes(int ano, int mes) {
  const int indice = ano * 12 + (mes - 1);
  return escrever(indice / 12, indice % 12 + 1, 1);
}

}  // namespace estudix

namespace estudix::http {

std::optional<std::string> dataOpcional(const Json& objeto, std::string_view campo) {
  auto item = objeto.find(campo);
  if (item == objeto.end() || item->is_null()) return std::nullopt;
  if (!item->is_string() || !dataIsoValida(item->get_ref<const std::string&>()))
    campoInvalido(campo, "deve ser uma data AAAA-MM-DD.");
  return item->get<std::string>();
}

std::string dataObrigatoria(const Json& objeto, std::string_view campo) {
  auto data = dataOpcional(objeto, campo);
  if (!data) campoInvalido(campo, "é obrigatório.");
  return *data;
}

namespace {

int inteiroDaConsulta(const httplib::Request& requisicao, const char* nome, int minimo, int maximo) {
  const std::string texto = requisicao.get_param_value(nome);
  // At most four digits, so `stoi` cannot overflow. Leading zeros pass ("0003" is 3). A missing
  // parameter is empty and refused.
  bool ok = !texto.empty() && texto.size() <= 4;
  for (char c : texto) ok = ok && c >= '0' && c <= '9';
  const int valor = ok ? std::stoi(texto) : 0;
  if (!ok || valor < minimo || valor > maximo)
    throw ErroHttp(422, "Informe o ano e o mês (1 a 12) do que quer ver.", "mes_invalido");
  return valor;
}

}  // namespace

MesConsultado mesDaConsulta(const httplib::Request& requisicao) {
  // Braced initialisation evaluates left to right, so an error in the year is reported before one
  // in the month.
  return {inteiroDaConsulta(requisicao, "ano", 1, 9999), inteiroDaConsulta(requisicao, "mes", 1, 12)};
}

}  // namespace estudix::http
