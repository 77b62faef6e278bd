/*
 * Reads and writes rows of lancamentos with SQL. Every read uses the same column list, kSelecao,
 * left-joined to the category and client names, and lerLancamento maps those columns by position
 * into a Lancamento. Lookups that expect one row take the first through primeiro.
 * inserirLancamento stamps the creation time, writes every stored column and records the new id on
 * the caller's entry. gravarLancamento rewrites only the editable columns. statusEfetivo derives
 * overdue status for display and never stores it.
 */
#include "financeiro/lancamentos_repositorio.hpp"

#include <string>

#include "comum/relogio.hpp"

namespace estudix::financeiro {

namespace {

// The column order must match the indexes in lerLancamento. The trailing space lets each caller
// append its WHERE clause.
constexpr std::string_view kSelecao =
    "SELECT l.id, l.tipo, l.descricao, l.valor_centavos, l.vencimento, l.categoria_id, l.cliente_id, l.observacoes,"
    " l.status, l.pago_em, l.forma_pagamento, l.parcela_numero, l.parcela_total, l.contrato_id, l.origem,"
    " l.pedido_plataforma, l.categoria_ensaio, l.restante_de, l.criado_em, c.nome, cl.nome"
    " FROM lancamentos AS l"
    " LEFT JOIN categorias_financeiras AS c ON c.id = l.categoria_id"
    " LEFT JOIN clientes AS cl ON cl.id = l.cliente_id ";

std::optional<std::int64_t> inteiroOuNulo(const banco::Comando& linha, int coluna) {
  if (linha.nulo(coluna)) return std::nullopt;
  return linha.inteiro(coluna);
}

// Columns 19 and 20 come from the left joins and are null when the entry has no category or no
// client.
Lancamento lerLancamento(const banco::Comando& linha) {
  Lancamento l;
  l.id = linha.inteiro(0);
  l.tipo = linha.texto(1);
  l.descricao = linha.texto(2);
  l.valorCentavos = linha.inteiro(3);
  l.vencimento = linha.texto(4);
  l.categoriaId = inteiroOuNulo(linha, 5);
  l.clienteId = inteiroOuNulo(linha, 6);
  l.observacoes = linha.textoOuNulo(7);
  l.status = linha.texto(8);
  l.pagoEm = linha.textoOuNulo(9);
  l.formaPagamento = linha.textoOuNulo(10);
  l.parcelaNumero = inteiroOuNulo(linha, 11);
  l.parcelaTotal = inteiroOuNulo(linha, 12);
  l.contratoId = inteiroOuNulo(linha, 13);
  l.origem = linha.textoOuNulo(14);
  l.pedidoPlataforma = linha.textoOuNulo(15);
  l.categoriaEnsaio = linha.textoOuNulo(16);
  l.restanteDe = inteiroOuNulo(linha, 17);
  l.criadoEm = linha.texto(18);
  l.categoriaNome = linha.textoOuNulo(19);
  l.clienteNome = linha.textoOuNulo(20);
  return l;
}

// Only the first row is read; any others are left unread.
std::optional<Lancamento> primeiro(banco::Comando& comando) {
  if (!comando.proximaLinha()) return std::nullopt;
  return lerLancamento(comando);
}

}  // namespace

void percorrerLancamentosDoPeriodo(banco::Conexao& conexao, std::string_view inicio, std::string_view fim,
                                   const std::function<void(Lancamento&&)>& cadaUm) {
  // Two index ranges, each row once: due in the period, and paid in it but due elsewhere.
  auto comando = conexao.preparar(std::string(kSelecao) +
                                  "WHERE l.vencimento >= ?1 AND l.vencimento < ?2"
                                  " UNION ALL " + std::string(kSelecao) +
                                  "WHERE l.status = 'pago' AND l.pago_em >= ?1 AND l.pago_em < ?2"
                                  " AND NOT (l.vencimento >= ?1 AND l.vencimento < ?2)"
                                  " ORDER BY 5, 1");
  // ?1 and ?2 are each bound once and used in both halves. The NOT clause keeps a paid entry due
  // in the period out of the second half, so it appears once. ORDER BY 5, 1 sorts the union by its
  // fifth and first columns, vencimento then id.
  comando.com(inicio, fim);
  while (comando.proximaLinha()) cadaUm(lerLancamento(comando));
}

std::vector<Lancamento> lancamentosDoPeriodo(banco::Conexao& conexao, std::string_view inicio, std::string_view fim) {
  std::vector<Lancamento> lista;
  // Collects the streamed entries for callers that want a vector.
  percorrerLancamentosDoPeriodo(conexao, inicio, fim, [&](Lancamento&& l) { lista.push_back(std::move(l)); });
  return lista;
}

std::optional<Lancamento> obterLancamento(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar(std::string(kSelecao) + "WHERE l.id = ?");
  comando.com(id);
  return primeiro(comando);
}

std::optional<Lancamento> lancamentoDoPedido(banco::Conexao& conexao, std::string_view pedidoPlataforma) {
  auto comando = conexao.preparar(std::string(kSelecao) + "WHERE l.pedido_plataforma = ?");
  comando.com(pedidoPlataforma);
  return primeiro(comando);
}

std::optional<Lancamento> restanteDe(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar(std::string(kSelecao) + "WHERE l.restante_de = ?");
  comando.com(id);
  return primeiro(comando);
}

bool contratoTemLancamentos(banco::Conexao& conexao, std::int64_t contratoId) {
  // LIMIT 1 stops at the first match; only existence is needed.
  auto comando = conexao.preparar("SELECT 1 FROM lancamentos WHERE contrato_id = ? LIMIT 1");
  comando.com(contratoId);
  return comando.proximaLinha();
}

std::int64_t inserirLancamento(banco::Conexao& conexao, Lancamento& l) {
  // The creation time and, below, the new id are written back into the caller's entry, which is
  // why it is taken by non-const reference.
  l.criadoEm = agoraIsoLocal();
  conexao
      .preparar(
          "INSERT INTO lancamentos (tipo, descricao, valor_centavos, vencimento, categoria_id, cliente_id, observacoes,"
          " status, pago_em, forma_pagamento, parcela_numero, parcela_total, contrato_id, origem, pedido_plataforma,"
          " categoria_ensaio, restante_de, criado_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .com(l.tipo, l.descricao, l.valorCentavos, l.vencimento, l.categoriaId, l.clienteId, l.observacoes, l.status,
           l.pagoEm, l.formaPagamento, l.parcelaNumero, l.parcelaTotal, l.contratoId, l.origem, l.pedidoPlataforma,
           l.categoriaEnsaio, l.restanteDe, l.criadoEm)
      .executar();
  l.id = conexao.ultimoIdInserido();
  return l.id;
}

// type, instalment fields, contract, origin, order, job category, remainder link and creation time
// are not written, so they keep their inserted values.
void gravarLancamento(banco::Conexao& conexao, const Lancamento& l) {
  conexao
      .preparar(
          "UPDATE lancamentos SET descricao = ?, valor_centavos = ?, vencimento = ?, categoria_id = ?, cliente_id = ?,"
          " observacoes = ?, status = ?, pago_em = ?, forma_pagamento = ? WHERE id = ?")
      .com(l.descricao, l.valorCentavos, l.vencimento, l.categoriaId, l.clienteId, l.observacoes, l.status, l.pagoEm,
           l.formaPagamento, l.id)
      .executar();
}

void excluirLancamento(banco::Conexao& conexao, std::int64_t id) {
  conexao.preparar("DELETE FROM lancamentos WHERE id = ?").com(id).executar();
}

void desligarRestante(banco::Conexao& conexao, std::int64_t id) {
  // Clears the link only; the remainder row itself is kept.
  conexao.preparar("UPDATE lancamentos SET restante_de = NULL WHERE id = ?").com(id).executar();
}

std::string statusEfetivo(const Lancamento& lancamento, std::string_view hoje) {
  // Text comparison works because both dates are YYYY-MM-DD. Paid and cancelled entries are never
  // "atrasado", and an entry due today is not yet overdue.
  if (lancamento.status == "pendente" && lancamento.vencimento < hoje) return "atrasado";
  return lancamento.status;
}

}  // namespace estudix::financeiro
