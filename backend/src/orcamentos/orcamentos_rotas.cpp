// /orcamentos: the quotes, their state moves and the summary cards.
#include <string>

#include "comum/campos_json.hpp"
#include "comum/relogio.hpp"
#include "documentos_online/retirada_online.hpp"
#include "orcamentos/aceite_orcamento.hpp"
#include "orcamentos/orcamento_json.hpp"
#include "orcamentos/orcamentos_repositorio.hpp"
#include "orcamentos/resumo_orcamentos.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using orcamentos::Orcamento;

// Loads the full quote or throws 404. It is also used to re-read a quote after writing it, so
// responses show what was stored.
Orcamento orcamentoExistente(banco::Conexao& conexao, std::int64_t id) {
  auto orcamento = orcamentos::obterOrcamento(conexao, id);
  if (!orcamento) throw http::ErroHttp(404, "Orçamento não encontrado.", "orcamento_nao_encontrado");
  return std::move(*orcamento);
}

// Returns true when sql yields at least one row for id. sql must have exactly one placeholder.
bool existe(banco::Conexao& conexao, const char* sql, std::int64_t id) {
  auto comando = conexao.preparar(sql);
  comando.com(id);
  return comando.proximaLinha();
}

// The body's client and packages must exist; a foreign-key failure would only say "constraint".
void verificarReferencias(banco::Conexao& conexao, const Orcamento& orcamento) {
  if (orcamento.clienteId && !existe(conexao, "SELECT 1 FROM clientes WHERE id = ?", *orcamento.clienteId))
    http::recusar("Cliente não encontrado", "cliente_inexistente");
  // Checks every option's package, not only the chosen option's package.
  for (const auto& opcao : orcamento.opcoes) {
    if (opcao.pacoteId && !existe(conexao, "SELECT 1 FROM pacotes WHERE id = ?", *opcao.pacoteId))
      http::recusar("Pacote não encontrado", "pacote_inexistente");
  }
}

// Only aceito and recusado block edits; rascunho and enviado remain editable. The status strings
// are compared exactly.
void exigirEditavel(const Orcamento& orcamento) {
  if (orcamento.status == "aceito" || orcamento.status == "recusado")
    throw http::ErroHttp(409, "Um orçamento aceito ou recusado não é mais alterado. Duplique-o em nova proposta.",
                         "orcamento_fechado");
}

// Passes today's local date into paraJson, so the JSON is built relative to the day of the
// request.
void responder(httplib::Response& res, const Orcamento& orcamento, int status = 200) {
  http::responderJson(res, orcamentos::paraJson(orcamento, hojeIsoLocal()), status);
}

// hoje is read once, so every row in the list is judged against the same day even if the request
// crosses midnight.
void listar(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
  const std::string hoje = hojeIsoLocal();
  http::Json lista = http::Json::array();
  ctx.estudio.ler([&](banco::Conexao& c) {
    orcamentos::percorrerOrcamentos(c, [&](const Orcamento& o) { lista.push_back(orcamentos::resumoParaJson(o, hoje)); });
  });
  http::responderJson(res, lista);
}

void resumo(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
  http::responderJson(res, ctx.estudio.ler([](banco::Conexao& c) { return orcamentos::resumoOrcamentos(c, hojeIsoLocal()); }));
}

void obter(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  responder(res, ctx.estudio.ler([&](banco::Conexao& c) { return orcamentoExistente(c, id); }));
}

// The body is parsed outside the transaction. The quote is then re-read in a separate read, so the
// 201 body carries the stored numero, ids and joined client name.
void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  Orcamento orcamento;
  orcamentos::lerCorpoOrcamento(orcamento, http::lerObjetoJson(req));
  ctx.estudio.transacao([&](banco::Conexao& c) {
    verificarReferencias(c, orcamento);
    orcamentos::inserirOrcamento(c, orcamento);
  });
  responder(res, ctx.estudio.ler([&](banco::Conexao& c) { return orcamentoExistente(c, orcamento.id); }), 201);
}

// Read, check and write happen in one transaction. exigirEditavel runs before the body is applied,
// so a closed quote is refused whatever is sent. References are checked after the body is applied,
// because the body may change the client or the packages.
void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const http::Json corpo = http::lerObjetoJson(req);
  responder(res, ctx.estudio.transacao([&](banco::Conexao& c) {
    Orcamento orcamento = orcamentoExistente(c, id);
    exigirEditavel(orcamento);
    orcamentos::lerCorpoOrcamento(orcamento, corpo);
    verificarReferencias(c, orcamento);
    orcamentos::gravarOrcamento(c, orcamento);
    orcamentos::substituirOpcoes(c, orcamento);
    return orcamentoExistente(c, id);
  }));
}

// An accepted quote is refused with 409 inside the transaction. A constraint violation from the
// DELETE becomes 409 orcamento_em_uso, and any other database error is rethrown unchanged.
void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  try {
    ctx.estudio.transacao([&](banco::Conexao& c) {
      if (orcamentoExistente(c, id).status == "aceito")
        throw http::ErroHttp(409, "Um orçamento aceito não pode ser excluído.", "orcamento_aceito");
      orcamentos::excluirOrcamento(c, id);
    });
  } catch (const banco::ErroBanco& erro) {
    if (!erro.violouRestricao()) throw;
    throw http::ErroHttp(409, "Este orçamento tem contrato e não pode ser excluído.", "orcamento_em_uso");
  }
  res.status = 204;
}

// Copies the fields and options into a new draft, which gets a new number and creation time
// through inserirOrcamento. The state and decision fields are then cleared.
void duplicar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  responder(res, ctx.estudio.transacao([&](banco::Conexao& c) {
    const Orcamento original = orcamentoExistente(c, id);
    Orcamento copia = original;
    copia.status = "rascunho";
    // The total is reset to the first option's total. front() requires the original to have at
    // least one option.
    copia.totalCentavos = copia.opcoes.front().totalCentavos;
    copia.opcaoEscolhidaId.reset();
    copia.ensaioId.reset();
    copia.agendamentoId.reset();
    copia.motivoRecusa.reset();
    copia.enviadoEm.reset();
    copia.aceitoEm.reset();
    copia.recusadoEm.reset();
    // Clearing validoAte lets enviar set a fresh 15-day validity when the copy is sent.
    copia.validoAte.reset();
    orcamentos::inserirOrcamento(c, copia);
    return orcamentoExistente(c, copia.id);
  }), 201);
}

// Runs one state move on the stored quote inside a transaction and answers the record it leaves.
template <class Mudanca>
void mover(const Contexto& ctx, const httplib::Request& req, httplib::Response& res, Mudanca mudanca) {
  const auto id = idDoCaminho(req);
  // An empty body is treated as {}, so moves such as enviar and reabrir can be called without one.
  const http::Json corpo = req.body.empty() ? http::Json::object() : http::lerObjetoJson(req);
  responder(res, ctx.estudio.transacao([&](banco::Conexao& c) {
    Orcamento orcamento = orcamentoExistente(c, id);
    mudanca(c, orcamento, corpo);
    // Only the quote's own row is rewritten; a move never touches the options.
    orcamentos::gravarOrcamento(c, orcamento);
    return orcamentoExistente(c, id);
  }));
}

void enviar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mover(ctx, req, res, [](banco::Conexao& c, Orcamento& o, const http::Json&) {
    if (o.status != "rascunho")
      throw http::ErroHttp(409, "Só um rascunho é marcado como enviado.", "orcamento_nao_rascunho");
    o.status = "enviado";
    o.enviadoEm = agoraIsoLocal();
    // A validity date that is already set is kept. Otherwise SQLite's date(?, '+15 days') gives
    // the day 15 days after today, rolling over month and year ends.
    if (!o.validoAte) {
      auto data = c.preparar("SELECT date(?, '+15 days')");
      data.com(hojeIsoLocal());
      data.proximaLinha();
      o.validoAte = data.texto(0);
    }
  });
}

void aceitar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mover(ctx, req, res, [](banco::Conexao& c, Orcamento& o, const http::Json& corpo) {
    orcamentos::aceitarOrcamento(c, o, corpo);
    // Runs in the same transaction as the acceptance and its save, so both commit or neither does.
    documentos_online::retirarAoDecidirNoComputador(c, "orcamento", o.id);
  });
}

void recusar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mover(ctx, req, res, [](banco::Conexao& c, Orcamento& o, const http::Json& corpo) {
    orcamentos::recusarOrcamento(o, corpo);
    documentos_online::retirarAoDecidirNoComputador(c, "orcamento", o.id);
  });
}

// Only a recusado quote can be reopened. The refusal and sent data are cleared so enviar will
// accept it again as a draft. validoAte is kept, so a later enviar reuses the old validity date.
void reabrir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mover(ctx, req, res, [](banco::Conexao&, Orcamento& o, const http::Json&) {
    if (o.status != "recusado")
      throw http::ErroHttp(409, "Só um orçamento recusado pode ser reaberto.", "orcamento_nao_recusado");
    o.status = "rascunho";
    o.motivoRecusa.reset();
    o.recusadoEm.reset();
    o.enviadoEm.reset();
  });
}

}  // namespace

// kPadraoId is the id pattern that idDoCaminho reads. Every route is registered through protegida.
void registrarRotasOrcamentos(Rotas& rotas) {
  const std::string item = std::string("/orcamentos/") + kPadraoId;
  rotas.protegida(Metodo::Get, "/orcamentos/", listar);
  rotas.protegida(Metodo::Get, "/orcamentos/resumo", resumo);
  rotas.protegida(Metodo::Post, "/orcamentos/", criar);
  rotas.protegida(Metodo::Get, item, obter);
  rotas.protegida(Metodo::Patch, item, atualizar);
  rotas.protegida(Metodo::Delete, item, excluir);
  rotas.protegida(Metodo::Post, item + "/duplicar", duplicar);
  rotas.protegida(Metodo::Post, item + "/enviar", enviar);
  rotas.protegida(Metodo::Post, item + "/aceitar", aceitar);
  rotas.protegida(Metodo::Post, item + "/recusar", recusar);
  rotas.protegida(Metodo::Post, item + "/reabrir", reabrir);
}

}  // namespace estudix::backend
