/*
 * Turns request bodies into Agendamento records and records into JSON. lerNovoAgendamento demands
 * tipo, titulo, inicio and fim, then hands the same body to aplicarAlteracao, which sets each
 * optional field present and rechecks the interval; the update route calls aplicarAlteracao alone
 * on a stored record. Each bad field ends in a refusal named after that field, and database checks
 * are left to the repository. escreverJson writes one object with a fixed set of keys, and
 * paraJson builds a tree from that same writer.
 */
#include "agenda/agendamento_json.hpp"

#include <algorithm>

#include "agenda/data_hora_local.hpp"
#include "comum/campos_json.hpp"

namespace estudix::agenda {

namespace {

using http::Json;
using http::presente;

// N comes from the array's size. A missing field, or text outside the list, is refused with the
// code built from the field's name, such as "status_invalido"; text is capped at 20 characters
// before the comparison.
template <std::size_t N>
std::string umDe(const Json& corpo, std::string_view campo, const std::array<std::string_view, N>& valores,
                 std::string_view mensagem) {
  auto valor = http::textoOpcional(corpo, campo, 20);
  if (!valor || std::find(valores.begin(), valores.end(), *valor) == valores.end())
    http::recusar(std::string(mensagem), std::string(campo) + "_invalido");
  return *valor;
}

// An id or null; anything else is refused.
std::optional<std::int64_t> idOpcional(const Json& corpo, std::string_view campo) {
  // An absent key and an explicit null both give nullopt, so a body that sends null clears the id.
  // Zero, negatives, fractions and strings are refused.
  const auto item = corpo.find(campo);
  if (item == corpo.end() || item->is_null()) return std::nullopt;
  if (!item->is_number_integer() || item->get<std::int64_t>() <= 0) http::campoInvalido(campo, "deve ser um id.");
  return item->get<std::int64_t>();
}

// The parsed value's texto() is stored rather than the raw input, so what reaches the table has
// the fixed-width form that the repository's text comparisons rely on.
std::string dataHora(const Json& corpo, std::string_view campo) {
  const auto item = corpo.find(campo);
  if (item == corpo.end() || !item->is_string())
    http::campoInvalido(campo, "deve ser data e hora locais no formato AAAA-MM-DDTHH:MM:00.");
  return exigirDataHoraLocal(item->get<std::string>(), campo).texto();
}

// The optionals are dereferenced unchecked: inicio and fim must already be parseable, as they are
// when they come from dataHora or from the table.
void validarIntervalo(const Agendamento& agendamento) {
  exigirIntervaloNoMesmoDia(*lerDataHoraLocal(agendamento.inicio), *lerDataHoraLocal(agendamento.fim));
}

}  // namespace

Agendamento lerNovoAgendamento(const Json& corpo) {
  Agendamento agendamento;
  // Required fields are read even when absent, so their own message explains what is missing.
  agendamento.tipo = umDe(corpo, "tipo", kTipos, "Tipo inválido: use sessao, reuniao, entrega ou outro.");
  auto titulo = http::textoOpcional(corpo, "titulo", 200);
  if (!titulo) http::recusar("Informe o título", "titulo_obrigatorio");
  agendamento.titulo = std::move(*titulo);
  agendamento.inicio = dataHora(corpo, "inicio");
  agendamento.fim = dataHora(corpo, "fim");
  // The required fields are present, so they are read a second time here, with the same result;
  // the optional fields are set and the interval is checked.
  aplicarAlteracao(agendamento, corpo);
  return agendamento;
}

void aplicarAlteracao(Agendamento& agendamento, const Json& corpo) {
  if (presente(corpo, "tipo"))
    agendamento.tipo = umDe(corpo, "tipo", kTipos, "Tipo inválido: use sessao, reuniao, entrega ou outro.");
  if (presente(corpo, "titulo")) {
    auto titulo = http::textoOpcional(corpo, "titulo", 200);
    if (!titulo) http::recusar("Informe o título", "titulo_obrigatorio");
    agendamento.titulo = std::move(*titulo);
  }
  if (presente(corpo, "inicio")) agendamento.inicio = dataHora(corpo, "inicio");
  if (presente(corpo, "fim")) agendamento.fim = dataHora(corpo, "fim");
  // This runs after both ends are set, so a body that moves both is judged on the new pair. It
  // also runs when neither end changed.
  validarIntervalo(agendamento);
  if (presente(corpo, "cliente_id")) {
    const auto cliente = idOpcional(corpo, "cliente_id");
    // Example: with stored client 3 and address 7, a body {cliente_id: 5} drops address 7, while
    // {cliente_id: 3} keeps it. The address is read after the client, so {cliente_id: 5,
    // endereco_id: 9} ends with address 9.
    if (cliente != agendamento.clienteId) agendamento.enderecoId.reset();
    agendamento.clienteId = cliente;
  }
  if (presente(corpo, "endereco_id")) agendamento.enderecoId = idOpcional(corpo, "endereco_id");
  if (presente(corpo, "local_texto")) agendamento.localTexto = http::textoOpcional(corpo, "local_texto", 300);
  if (presente(corpo, "status"))
    agendamento.status =
        umDe(corpo, "status", kStatus, "Status inválido: use pendente, confirmado, realizado ou cancelado.");
  if (presente(corpo, "observacoes")) agendamento.observacoes = http::textoOpcional(corpo, "observacoes", 5000);
}

// Every key is always written, with null for absent optionals, so each reply has the same shape.
void escreverJson(http::EscritorJson& json, const Agendamento& a) {
  json.abrirObjeto();
  json.chave("id").inteiro(a.id);
  json.chave("tipo").texto(a.tipo);
  json.chave("titulo").texto(a.titulo);
  json.chave("inicio").texto(a.inicio);
  json.chave("fim").texto(a.fim);
  json.chave("cliente_id").inteiroOuNulo(a.clienteId);
  json.chave("cliente_nome").textoOuNulo(a.clienteNome);
  json.chave("endereco_id").inteiroOuNulo(a.enderecoId);
  json.chave("local_texto").textoOuNulo(a.localTexto);
  json.chave("local").textoOuNulo(a.local);
  json.chave("status").texto(a.status);
  json.chave("observacoes").textoOuNulo(a.observacoes);
  json.chave("orcamento_id").inteiroOuNulo(a.orcamentoId);
  json.chave("ensaio_id").inteiroOuNulo(a.ensaioId);
  json.chave("criado_em").texto(a.criadoEm);
  json.fecharObjeto();
}

Json paraJson(const Agendamento& agendamento) {
  return http::arvoreEscrita([&](http::EscritorJson& json) { escreverJson(json, agendamento); });
}

}  // namespace estudix::agenda
