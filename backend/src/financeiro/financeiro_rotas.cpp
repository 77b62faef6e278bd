// /financeiro: the month's book of receivables and payables, payments, and the twelve-month report.
#include <string>

#include "comum/campos_json.hpp"
#include "comum/data_iso.hpp"
#include "comum/http_json.hpp"
#include "comum/relogio.hpp"
#include "financeiro/categorias.hpp"
#include "financeiro/lancamento_json.hpp"
#include "financeiro/lancamentos_repositorio.hpp"
#include "financeiro/resumo_financeiro.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using financeiro::Lancamento;
using http::ErroHttp;
using http::Json;

// Loads one entry or answers 404. The handlers call it both before a change and again after
// storing it, so every reply carries the category and client names joined in by the read.
Lancamento lancamentoExistente(banco::Conexao& conexao, std::int64_t id) {
  auto lancamento = financeiro::obterLancamento(conexao, id);
  if (!lancamento) throw ErroHttp(404, "Lançamento não encontrado.", "lancamento_nao_encontrado");
  return std::move(*lancamento);
}

// The online shop's entries follow their orders: only a sync or a refund changes them.
Lancamento lancamentoEditavel(banco::Conexao& conexao, std::int64_t id) {
  Lancamento lancamento = lancamentoExistente(conexao, id);
  // Only origem "vitrine" is refused, with 409. Entries with origem "contrato" and hand-typed
  // entries (no origem) pass.
  if (lancamento.origem == "vitrine")
    throw ErroHttp(409, "Lançamentos de vendas da vitrine seguem o pedido e não mudam por aqui.", "lancamento_da_vitrine");
  return lancamento;
}

// Paid and cancelled entries get separate 409 codes. The `acao` word goes into the paid message:
// "editar" gives "Reabra o pagamento antes de editar este lançamento."
void exigirPendente(const Lancamento& lancamento, const char* acao) {
  if (lancamento.status == "pago")
    throw ErroHttp(409, std::string("Reabra o pagamento antes de ") + acao + " este lançamento.", "lancamento_pago");
  if (lancamento.status == "cancelado")
    throw ErroHttp(409, "Este lançamento está cancelado.", "lancamento_cancelado");
}

// A category of the entry's own kind; a new choice must be active, while an entry keeps an inactive one it
// already had.
void validarCategoria(banco::Conexao& conexao, const Lancamento& lancamento, std::optional<std::int64_t> anterior) {
  // An entry without a category has nothing to check.
  if (!lancamento.categoriaId) return;
  const auto categoria = financeiro::obterCategoria(conexao, *lancamento.categoriaId);
  if (!categoria) http::recusar("Categoria não encontrada.", "categoria_invalida");
  if (categoria->tipo != lancamento.tipo)
    http::recusar("A categoria escolhida é de outro tipo de lançamento.", "categoria_de_outro_tipo");
  // Comparing with `anterior` lets an update that keeps its category pass after that category was
  // deactivated. Creation passes nullopt, so there any inactive category is refused.
  if (!categoria->ativo && lancamento.categoriaId != anterior)
    http::recusar("Esta categoria está inativa.", "categoria_inativa");
}

void validarCliente(banco::Conexao& conexao, const Lancamento& lancamento) {
  if (!lancamento.clienteId) return;
  // Only the existence of the row matters; the selected 1 is never read.
  auto comando = conexao.preparar("SELECT 1 FROM clientes WHERE id = ?");
  comando.com(*lancamento.clienteId);
  if (!comando.proximaLinha()) http::recusar("Cliente não encontrado.", "cliente_invalido");
}

// Cash is booked when it moves: a payment dated ahead would stay out of every total until that day.
std::string dataDoPagamento(const std::optional<std::string>& informada) {
  const std::string hoje = hojeIsoLocal();
  const std::string data = informada.value_or(hoje);
  // Both dates are YYYY-MM-DD text, so string order is date order. Today itself passes; the next
  // day is refused.
  if (data > hoje) http::recusar("A data do pagamento não pode ser depois de hoje.", "pagamento_no_futuro");
  return data;
}

void responderLancamento(httplib::Response& res, const Lancamento& lancamento, int status = 200) {
  http::EscritorJson json;
  // The reply computes status_efetivo against today, just as the list does, so a single entry
  // shows "atrasado" the same way.
  financeiro::escreverJson(json, lancamento, hojeIsoLocal());
  http::responderJson(res, std::move(json), status);
}

// Runs `mudanca` on the entry of the path (an online sale's refused) inside one transaction, stores the
// entry and answers it as stored.
template <class Mudanca>
void mudarLancamento(const Contexto& ctx, const httplib::Request& req, httplib::Response& res, Mudanca&& mudanca) {
  // The id is read before the transaction opens, so a bad path fails before any database work.
  const auto id = idDoCaminho(req);
  const Lancamento mudado = ctx.estudio.transacao([&](banco::Conexao& c) {
    Lancamento lancamento = lancamentoEditavel(c, id);
    // A throw from `mudanca` leaves before gravarLancamento runs, so none of the entry's own
    // fields are written.
    mudanca(c, lancamento);
    // gravarLancamento writes only the editable columns; type, contract, origin and remainder link
    // stay as inserted.
    financeiro::gravarLancamento(c, lancamento);
    // The entry is read back instead of returning the local copy, so the reply shows refreshed
    // category and client names.
    return lancamentoExistente(c, id);
  });
  responderLancamento(res, mudado);
}

void listar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto mes = http::mesDaConsulta(req);
  const std::string hoje = hojeIsoLocal();
  http::EscritorJson json;
  json.abrirLista();
  ctx.estudio.ler([&](banco::Conexao& c) {
    // The period is half-open: from the first day of the month up to, not including, the first day
    // of the month after. Each entry is written into the JSON inside the read, with no vector
    // built first.
    financeiro::percorrerLancamentosDoPeriodo(c, primeiroDiaDoMes(mes.ano, mes.mes), primeiroDiaDoMes(mes.ano, mes.mes + 1),
                                              [&](const Lancamento& lancamento) {
                                                financeiro::escreverJson(json, lancamento, hoje);
                                              });
  });
  json.fecharLista();
  http::responderJson(res, std::move(json));
}

void resumo(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto mes = http::mesDaConsulta(req);
  http::responderJson(
      res, financeiro::paraJson(ctx.estudio.ler([&](banco::Conexao& c) { return financeiro::resumoDoMes(c, mes.ano, mes.mes); })));
}

void relatorio(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
  // relatorioDozeMeses is handed straight to the read as its callback.
  http::responderJson(res, financeiro::paraJson(ctx.estudio.ler(financeiro::relatorioDozeMeses)));
}

void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  auto novo = financeiro::lerNovoLancamento(http::lerObjetoJson(req));
  Lancamento& lancamento = novo.lancamento;
  if (novo.pago) {
    lancamento.status = "pago";
    // An absent pago_em becomes today, and a future date is refused before the transaction opens.
    lancamento.pagoEm = dataDoPagamento(novo.pagoEm);
    lancamento.formaPagamento = novo.formaPagamento;
  }
  const Lancamento criado = ctx.estudio.transacao([&](banco::Conexao& c) {
    // Passing nullopt as the previous category means a new entry can never take an inactive one.
    validarCategoria(c, lancamento, std::nullopt);
    validarCliente(c, lancamento);
    // The row is inserted, then read back, so the 201 reply matches what the list would show.
    return lancamentoExistente(c, financeiro::inserirLancamento(c, lancamento));
  });
  responderLancamento(res, criado, 201);
}

void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // The body is parsed before the transaction, so malformed JSON never opens one.
  const Json corpo = http::lerObjetoJson(req);
  mudarLancamento(ctx, req, res, [&](banco::Conexao& c, Lancamento& lancamento) {
    // The status is checked before the body is applied, so a paid or cancelled entry is refused
    // whatever the body says.
    exigirPendente(lancamento, "editar");
    const auto categoriaAnterior = lancamento.categoriaId;
    financeiro::aplicarAlteracao(lancamento, corpo);
    validarCategoria(c, lancamento, categoriaAnterior);
    validarCliente(c, lancamento);
  });
}

// Paying less than the amount keeps the difference as a new pending entry linked to this one (an
// instalment's remainder keeps its contract and number); paying more is refused.
void pagar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const Json corpo = http::lerObjetoJson(req);
  const std::string forma = financeiro::lerFormaPagamento(corpo, "forma_pagamento");
  const std::string pagoEm = dataDoPagamento(http::dataOpcional(corpo, "pago_em"));
  // An absent or null `valor` means paying the full amount; the 0 then placed in valorPago is
  // never used.
  const bool comValor = corpo.contains("valor") && !corpo.at("valor").is_null();
  const std::int64_t valorPago = comValor ? financeiro::lerValor(corpo) : 0;

  mudarLancamento(ctx, req, res, [&](banco::Conexao& c, Lancamento& lancamento) {
    // Checked here, inside the transaction, against the stored status, not against anything in the
    // body.
    if (lancamento.status != "pendente")
      throw ErroHttp(409, "Só um lançamento pendente pode ser pago.", "lancamento_nao_pendente");
    const std::int64_t valor = comValor ? valorPago : lancamento.valorCentavos;
    if (valor > lancamento.valorCentavos)
      http::recusar("O valor pago passa do valor do lançamento.", "valor_acima_do_lancamento");
    // Example: an entry of 50000 cents paid with 20000. A copy of 30000, still pending and with
    // restanteDe set to this id, is inserted, and this entry becomes 20000 paid. The copy is taken
    // before the status changes below, so it keeps "pendente", and it keeps type, due date,
    // category, client, contract and instalment number. inserirLancamento gives it its own new id.
    if (valor < lancamento.valorCentavos) {
      Lancamento restante = lancamento;
      restante.valorCentavos = lancamento.valorCentavos - valor;
      restante.restanteDe = lancamento.id;
      financeiro::inserirLancamento(c, restante);
    }
    lancamento.valorCentavos = valor;
    lancamento.status = "pago";
    lancamento.pagoEm = pagoEm;
    lancamento.formaPagamento = forma;
  });
}

// Undoes a payment. A remainder it left that is still pending folds back into it; a paid remainder must be
// reopened first; a cancelled one stays cancelled, on its own.
void reabrir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mudarLancamento(ctx, req, res, [&](banco::Conexao& c, Lancamento& lancamento) {
    if (lancamento.status != "pago")
      throw ErroHttp(409, "Só um lançamento pago pode ser reaberto.", "lancamento_nao_pago");
    // Finds the entry whose restante_de points here; only the first such row is looked at.
    if (auto restante = financeiro::restanteDe(c, lancamento.id)) {
      if (restante->status == "pago")
        throw ErroHttp(409, "O restante deste lançamento já foi pago: reabra o restante primeiro.", "restante_pago");
      if (restante->status == "pendente") {
        // Example: 20000 paid with a pending remainder of 30000 goes back to 50000 pending, and
        // the remainder row is deleted.
        lancamento.valorCentavos += restante->valorCentavos;
        financeiro::excluirLancamento(c, restante->id);
      } else {
        // A cancelled remainder loses its link and stays cancelled; its amount is not added back
        // here.
        financeiro::desligarRestante(c, restante->id);
      }
    }
    lancamento.status = "pendente";
    // Clearing the payment date and method keeps a pending entry free of payment data.
    lancamento.pagoEm.reset();
    lancamento.formaPagamento.reset();
  });
}

void cancelar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mudarLancamento(ctx, req, res, [&](banco::Conexao&, Lancamento& lancamento) {
    // Only pending entries can be cancelled. Once cancelled, an entry refuses edits, payment and
    // another cancel.
    exigirPendente(lancamento, "cancelar");
    lancamento.status = "cancelado";
  });
}

void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // This handler does not use mudarLancamento, because nothing is stored or sent back: success is
  // a bare 204.
  const auto id = idDoCaminho(req);
  ctx.estudio.transacao([&](banco::Conexao& c) {
    const Lancamento lancamento = lancamentoEditavel(c, id);
    // A contract's instalments stay in the book as its history: they are cancelled instead.
    if (lancamento.contratoId)
      throw ErroHttp(409, "Parcelas de contrato não são excluídas: use \"Cancelar\".", "parcela_de_contrato");
    // A cancelled entry outside a contract can still be deleted; only paid ones must be reopened
    // first.
    if (lancamento.status == "pago")
      throw ErroHttp(409, "Reabra o pagamento antes de excluir este lançamento.", "lancamento_pago");
    financeiro::excluirLancamento(c, id);
  });
  res.status = 204;
}

}  // namespace

void registrarRotasFinanceiro(Rotas& rotas) {
  // kPadraoId is appended to the path so the item handlers can read the id back with idDoCaminho.
  const std::string item = std::string("/financeiro/") + kPadraoId;
  rotas.protegida(Metodo::Get, "/financeiro/", listar);
  rotas.protegida(Metodo::Post, "/financeiro/", criar);
  rotas.protegida(Metodo::Get, "/financeiro/resumo", resumo);
  rotas.protegida(Metodo::Get, "/financeiro/relatorio", relatorio);
  rotas.protegida(Metodo::Patch, item, atualizar);
  rotas.protegida(Metodo::Delete, item, excluir);
  rotas.protegida(Metodo::Post, item + "/pagar", pagar);
  rotas.protegida(Metodo::Post, item + "/reabrir", reabrir);
  rotas.protegida(Metodo::Post, item + "/cancelar", cancelar);
}

}  // namespace estudix::backend
