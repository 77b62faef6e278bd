/*
 * Converts between the quote editor's JSON body and `Orcamento`. Reading checks each field in turn
 * and writes it straight into the target. It replaces the options wholesale, computes each line's
 * rounded subtotal in cents and sums the lines into the option total. The first bad value throws,
 * through `recusar` or `campoInvalido`, so a refusal partway leaves the fields read before it
 * already overwritten. Writing turns cents into reais and builds the full record on top of the
 * list summary.
 */
#include "orcamentos/orcamento_json.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "clientes/documento.hpp"
#include "comum/data_iso.hpp"
#include "comum/campos_json.hpp"
#include "comum/dinheiro.hpp"
#include "comum/relogio.hpp"
#include "ensaios/criacao_ensaio.hpp"

namespace estudix::orcamentos {

namespace {

using http::Json;
using http::recusar;

// The same three types the item table's CHECK allows.
constexpr std::array<std::string_view, 3> kTiposItem{"pacote", "adicional", "desconto"};
// Length limit for short text fields; `kLongo` is for notes.
constexpr std::size_t kCurto = 200;
constexpr std::size_t kLongo = 10000;
// Far above any real proposal; keeps a body from growing without bound.
constexpr std::size_t kMaximoOpcoes = 20;
// Lines per option. This is checked before any line is read.
constexpr std::size_t kMaximoItens = 100;
// Largest absolute quantity. Only a discount may go below zero, down to its negative.
constexpr double kMaiorQuantidade = 100000;

// Exact, case-sensitive membership test.
template <std::size_t N>
bool umDe(const std::array<std::string_view, N>& valores, const std::string& valor) {
  return std::find(valores.begin(), valores.end(), valor) != valores.end();
}

// Absent gives none. A present value is read up to 10 characters and must pass `dataIsoValida`.
// Every date error uses the code "data_invalida", with the message for that field.
std::optional<std::string> dataOpcional(const Json& corpo, std::string_view campo, const char* mensagem) {
  auto data = http::textoOpcional(corpo, campo, 10);
  if (data && !dataIsoValida(*data)) recusar(mensagem, "data_invalida");
  return data;
}

// Returned by reference, so the empty default is a static that outlives the call. Absent or null
// gives that empty list; any other non-list value is refused.
const Json& listaDoCampo(const Json& objeto, std::string_view campo) {
  static const Json vazia = Json::array();
  auto item = objeto.find(campo);
  if (item == objeto.end() || item->is_null()) return vazia;
  if (!item->is_array()) http::campoInvalido(campo, "deve ser uma lista.");
  return *item;
}

Item lerItem(const Json& corpo) {
  if (!corpo.is_object()) http::campoInvalido("itens", "deve ser uma lista de objetos.");
  Item item;
  // A missing type becomes "", which is not in the list and is refused.
  item.tipo = http::textoOpcional(corpo, "tipo", 20).value_or("");
  if (!umDe(kTiposItem, item.tipo)) recusar("Tipo de item inválido: use pacote, adicional ou desconto.", "tipo_item_invalido");
  auto descricao = http::textoOpcional(corpo, "descricao", kCurto);
  if (!descricao) recusar("Informe a descrição de cada item", "descricao_obrigatoria");
  item.descricao = std::move(*descricao);
  const bool desconto = item.tipo == "desconto";
  // A lower bound of 0 refuses negative quantities on package and extra lines.
  const double limite = desconto ? -kMaiorQuantidade : 0;
  item.quantidade = http::numeroOpcional(corpo, "quantidade", limite, kMaiorQuantidade).value_or(1);
  item.valorUnitarioCentavos = http::dinheiroObrigatorio(corpo, "valor_unitario", desconto);
  // Caps the unit value at ±100,000,000,000 cents before it is multiplied.
  if (item.valorUnitarioCentavos > 100'000'000'000LL || item.valorUnitarioCentavos < -100'000'000'000LL)
    http::campoInvalido("valor_unitario", "é grande demais.");
  // A discount subtracts whatever sign was typed; other lines were refused above when negative.
  if (desconto) {
    // The signs are dropped here and applied once below. For example, quantity -2 at -10.00
    // becomes 2 × 1000, so the subtotal is -2000.
    item.quantidade = std::fabs(item.quantidade);
    item.valorUnitarioCentavos = std::llabs(item.valorUnitarioCentavos);
  }
  // The rounded product is stored, so totals are sums of cents and never re-multiplied.
  const std::int64_t produto = produtoCentavos(item.quantidade, item.valorUnitarioCentavos);
  item.subtotalCentavos = desconto ? -produto : produto;
  return item;
}

// An option sent without a name is called by its place, as the quote editor names new ones.
Opcao lerOpcao(const Json& corpo, std::size_t posicao) {
  if (!corpo.is_object()) http::campoInvalido("opcoes", "deve ser uma lista de objetos.");
  Opcao opcao;
  // `posicao` starts at 1; for example, an unnamed third option is called "Opção 3".
  opcao.nome = http::textoOpcional(corpo, "nome", kCurto).value_or("Opção " + std::to_string(posicao));
  // The package id must be at least 1. Included photos may be 0, matching the option table's
  // CHECKs.
  opcao.pacoteId = http::inteiroOpcional(corpo, "pacote_id", 1);
  opcao.fotosIncluidas = http::inteiroOpcional(corpo, "fotos_incluidas", 0);
  opcao.precoFotoExtraCentavos = http::dinheiroOpcional(corpo, "preco_foto_extra");
  const Json& itens = listaDoCampo(corpo, "itens");
  // An overlong list is refused before any line is read.
  if (itens.size() > kMaximoItens) recusar("Itens demais numa opção", "itens_demais");
  for (const Json& item : itens) {
    opcao.itens.push_back(lerItem(item));
    // The total is the plain sum of subtotals, so discount lines, being negative, reduce it.
    opcao.totalCentavos += opcao.itens.back().subtotalCentavos;
  }
  return opcao;
}

Json itemParaJson(const Item& item) {
  return Json{{"id", item.id},
              {"tipo", item.tipo},
              {"descricao", item.descricao},
              {"quantidade", item.quantidade},
              {"valor_unitario", reaisDeCentavos(item.valorUnitarioCentavos)},
              {"subtotal", reaisDeCentavos(item.subtotalCentavos)}};
}

// Absent optional fields go out as JSON null. Money goes out as reais.
Json opcaoParaJson(const Opcao& opcao) {
  Json itens = Json::array();
  for (const Item& item : opcao.itens) itens.push_back(itemParaJson(item));
  return Json{{"id", opcao.id},
              {"nome", opcao.nome},
              {"pacote_id", opcao.pacoteId ? Json(*opcao.pacoteId) : Json()},
              {"fotos_incluidas", opcao.fotosIncluidas ? Json(*opcao.fotosIncluidas) : Json()},
              {"preco_foto_extra",
               opcao.precoFotoExtraCentavos ? Json(reaisDeCentavos(*opcao.precoFotoExtraCentavos)) : Json()},
              {"itens", std::move(itens)},
              {"total", reaisDeCentavos(opcao.totalCentavos)}};
}

template <class T>
Json ouNulo(const std::optional<T>& valor) {
  return valor ? Json(*valor) : Json();
}

}  // namespace

// Lines and options read here have id 0. Their ids come from the database when the caller saves
// them.
void lerCorpoOrcamento(Orcamento& orcamento, const Json& corpo) {
  orcamento.clienteId = http::inteiroOpcional(corpo, "cliente_id", 1);
  orcamento.leadNome = http::textoOpcional(corpo, "lead_nome", kCurto);
  auto telefone = http::textoOpcional(corpo, "lead_telefone", 40);
  // The phone is reduced to its digits. One with no digits at all is dropped on the next line.
  orcamento.leadTelefone = telefone ? std::optional(clientes::apenasDigitos(*telefone)) : std::nullopt;
  if (orcamento.leadTelefone && orcamento.leadTelefone->empty()) orcamento.leadTelefone.reset();
  orcamento.leadEmail = http::textoOpcional(corpo, "lead_email", kCurto);
  if (orcamento.clienteId) {
    // A linked client replaces the lead; keeping both would print two names.
    orcamento.leadNome.reset();
    orcamento.leadTelefone.reset();
    orcamento.leadEmail.reset();
  } else if (!orcamento.leadNome) {
    recusar("Escolha o cliente ou informe o nome do lead", "cliente_obrigatorio");
  }
  // The category defaults to "studio" and must be accepted by `exigirCategoria`.
  orcamento.categoria = http::textoOpcional(corpo, "categoria", 20).value_or("studio");
  ensaios::exigirCategoria(orcamento.categoria);
  auto titulo = http::textoOpcional(corpo, "titulo", kCurto);
  if (!titulo) recusar("Informe o título", "titulo_obrigatorio");
  orcamento.titulo = std::move(*titulo);
  orcamento.dataPrevista = dataOpcional(corpo, "data_prevista", "Data prevista inválida");
  orcamento.local = http::textoOpcional(corpo, "local", kCurto);
  // The deposit percentage is limited to 0 through 100.
  orcamento.sinalPercentual = http::numeroOpcional(corpo, "sinal_percentual", 0, 100);
  // At least one instalment. More than 120 is refused just below.
  orcamento.parcelasRestante = http::inteiroOpcional(corpo, "parcelas_restante", 1);
  if (orcamento.parcelasRestante && *orcamento.parcelasRestante > 120)
    recusar("O restante pode ser dividido em no máximo 120 parcelas", "parcelas_invalidas");
  orcamento.validoAte = dataOpcional(corpo, "valido_ate", "Data de validade inválida");
  orcamento.observacoes = http::textoOpcional(corpo, "observacoes", kLongo);

  const Json& opcoes = listaDoCampo(corpo, "opcoes");
  // An absent, null or empty option list is refused, as is one with more than 20 options.
  if (opcoes.empty()) recusar("Adicione ao menos uma opção", "opcoes_obrigatorias");
  if (opcoes.size() > kMaximoOpcoes) recusar("Opções demais num orçamento", "opcoes_demais");
  // Old options are dropped only after the list checks, and are rebuilt from the body in order.
  orcamento.opcoes.clear();
  bool temItem = false;
  for (const Json& opcao : opcoes) {
    orcamento.opcoes.push_back(lerOpcao(opcao, orcamento.opcoes.size() + 1));
    // Only one option anywhere in the quote needs a line; other options may be empty.
    temItem = temItem || !orcamento.opcoes.back().itens.empty();
  }
  if (!temItem) recusar("Adicione ao menos um item na proposta", "itens_obrigatorios");
  // Before acceptance, the quote shows the first option's total.
  orcamento.totalCentavos = orcamento.opcoes.front().totalCentavos;
}

std::string statusEfetivo(const Orcamento& orcamento, const std::string& hoje) {
  // The text comparison works because both values are YYYY-MM-DD. A validity date equal to `hoje`
  // is still valid, and only a sent quote can expire.
  if (orcamento.status == "enviado" && orcamento.validoAte && *orcamento.validoAte < hoje) return "expirado";
  return orcamento.status;
}

Json resumoParaJson(const Orcamento& orcamento, const std::string& hoje) {
  // Both the stored status and the effective status are sent, so the list can show "expirado"
  // while the stored status stays "enviado".
  return Json{{"id", orcamento.id},
              {"numero", orcamento.numero},
              {"status", orcamento.status},
              {"status_efetivo", statusEfetivo(orcamento, hoje)},
              {"cliente_id", ouNulo(orcamento.clienteId)},
              {"cliente_nome", ouNulo(orcamento.clienteNome)},
              {"titulo", orcamento.titulo},
              {"categoria", orcamento.categoria},
              {"data_prevista", ouNulo(orcamento.dataPrevista)},
              {"total", reaisDeCentavos(orcamento.totalCentavos)},
              {"valido_ate", ouNulo(orcamento.validoAte)},
              {"criado_em", orcamento.criadoEm}};
}

Json paraJson(const Orcamento& orcamento, const std::string& hoje) {
  Json json = resumoParaJson(orcamento, hoje);
  Json opcoes = Json::array();
  for (const Opcao& opcao : orcamento.opcoes) opcoes.push_back(opcaoParaJson(opcao));
  // The detail keys do not overlap the summary's, so `update` only adds fields and overwrites
  // none.
  json.update(Json{{"lead_nome", ouNulo(orcamento.leadNome)},
                   {"lead_telefone", ouNulo(orcamento.leadTelefone)},
                   {"lead_email", ouNulo(orcamento.leadEmail)},
                   {"local", ouNulo(orcamento.local)},
                   {"sinal_percentual", ouNulo(orcamento.sinalPercentual)},
                   {"parcelas_restante", ouNulo(orcamento.parcelasRestante)},
                   {"observacoes", ouNulo(orcamento.observacoes)},
                   {"opcoes", std::move(opcoes)},
                   {"opcao_escolhida_id", ouNulo(orcamento.opcaoEscolhidaId)},
                   {"ensaio_id", ouNulo(orcamento.ensaioId)},
                   {"agendamento_id", ouNulo(orcamento.agendamentoId)},
                   {"motivo_recusa", ouNulo(orcamento.motivoRecusa)},
                   {"enviado_em", ouNulo(orcamento.enviadoEm)},
                   {"aceito_em", ouNulo(orcamento.aceitoEm)},
                   {"recusado_em", ouNulo(orcamento.recusadoEm)}});
  return json;
}

}  // namespace estudix::orcamentos
