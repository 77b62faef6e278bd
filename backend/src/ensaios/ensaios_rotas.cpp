// /ensaios: the photo sessions.
#include <string>

#include "ensaios/criacao_ensaio.hpp"
#include "ensaios/ensaio_json.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "fotos/armazem_previas.hpp"
#include "ensaios/exclusao_ensaio.hpp"
#include "publicacao/publicador.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

// Wraps obterEnsaio for the handlers. A missing session becomes an HTTP 404 with code
// ensaio_nao_encontrado, thrown from inside ler or transacao, so the enclosing call ends there.
ensaios::Ensaio ensaioExistente(banco::Conexao& conexao, std::int64_t id) {
  auto ensaio = ensaios::obterEnsaio(conexao, id);
  if (!ensaio) throw http::ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
  return std::move(*ensaio);
}

void listar(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
  // The sessions screen is the account's first stop: leftovers of an interrupted photo operation go first.
  fotos::varrerOrfaos(ctx.pastaConta, ctx.estudio);
  publicacao::varrerCopiasDeEntrega(ctx.contaId, ctx.pastaConta);
  // A read on the studio database, done after both sweeps. The sessions are then written as one
  // JSON array, one object each, in listarEnsaios's order.
  const auto lista = ctx.estudio.ler([](banco::Conexao& c) { return ensaios::listarEnsaios(c); });
  http::EscritorJson json;
  json.abrirLista();
  for (const auto& ensaio : lista) ensaios::escreverJson(json, ensaio);
  json.fecharLista();
  http::responderJson(res, std::move(json));
}

void resumo(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
  const auto r = ctx.estudio.ler([](banco::Conexao& c) { return ensaios::resumirEnsaios(c); });
  // Maps the Resumo fields to the snake_case names the client reads; em_producao counts imported
  // and in-editing sessions together.
  http::responderJson(res, http::Json{{"rascunhos", r.rascunhos},
                                      {"em_producao", r.emProducao},
                                      {"publicados", r.publicados},
                                      {"aguardando_entrega", r.aguardandoEntrega}});
}

void obter(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // The id comes from the path matched by kPadraoId; an unknown id answers 404 through
  // ensaioExistente.
  const auto id = idDoCaminho(req);
  http::responderJson(res, ensaios::paraJson(ctx.estudio.ler([&](banco::Conexao& c) { return ensaioExistente(c, id); })));
}

void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // The body is parsed and checked before the transaction opens. The new row is then read back
  // through the shared SELECT, so the 201 body has derived fields such as client name and photo
  // count.
  const auto dados = ensaios::lerNovoEnsaio(http::lerObjetoJson(req));
  const auto criado = ctx.estudio.transacao([&](banco::Conexao& c) {
    return ensaioExistente(c, ensaios::criarEnsaio(c, dados));
  });
  http::responderJson(res, ensaios::paraJson(criado), 201);
}

void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const http::Json corpo = http::lerObjetoJson(req);
  // The session is read, changed in memory by aplicarAlteracao and written by gravarEnsaio. It is
  // then read again in the same transaction, so the answer shows the stored state with its new
  // atualizado_em.
  const auto atualizado = ctx.estudio.transacao([&](banco::Conexao& c) {
    auto ensaio = ensaioExistente(c, id);
    ensaios::aplicarAlteracao(c, ensaio, corpo);
    ensaios::gravarEnsaio(c, ensaio);
    return ensaioExistente(c, id);
  });
  http::responderJson(res, ensaios::paraJson(atualizado));
}

void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // A session with a gallery goes through POST /publicacao/{id}/excluir-ensaio, which closes the gallery first.
  ensaios::excluirEnsaioComArquivos(ctx.estudio, ctx.pastaConta, ctx.contaId, idDoCaminho(req), false);
  res.status = 204;
}

}  // namespace

void registrarRotasEnsaios(Rotas& rotas) {
  // Every route is protected. item is the /ensaios/ prefix joined to kPadraoId and is shared by
  // GET, PATCH and DELETE.
  const std::string item = std::string("/ensaios/") + kPadraoId;
  rotas.protegida(Metodo::Get, "/ensaios/", listar);
  rotas.protegida(Metodo::Get, "/ensaios/resumo", resumo);
  rotas.protegida(Metodo::Post, "/ensaios/", criar);
  rotas.protegida(Metodo::Get, item, obter);
  rotas.protegida(Metodo::Patch, item, atualizar);
  rotas.protegida(Metodo::Delete, item, excluir);
}

}  // namespace estudix::backend
