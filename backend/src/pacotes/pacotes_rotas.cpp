// /pacotes: the studio's price table.
#include <string>

#include "comum/http_json.hpp"
#include "pacotes/pacote_json.hpp"
#include "pacotes/pacotes_repositorio.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using pacotes::Pacote;

Pacote pacoteExistente(banco::Conexao& conexao, std::int64_t id) {
  auto pacote = pacotes::obterPacote(conexao, id);
  if (!pacote) throw http::ErroHttp(404, "Pacote não encontrado.", "pacote_nao_encontrado");
  return std::move(*pacote);
}

void listar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // Only the exact string "true" includes inactive packages. Any other value, or no value at all,
  // lists active packages only.
  const bool incluirInativos = req.get_param_value("incluir_inativos") == "true";
  const auto lista = ctx.estudio.ler([&](banco::Conexao& c) { return pacotes::listarPacotes(c, incluirInativos); });
  http::Json corpo = http::Json::array();
  for (const Pacote& pacote : lista) corpo.push_back(pacotes::paraJson(pacote));
  http::responderJson(res, corpo);
}

void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  Pacote pacote = pacotes::lerNovoPacote(http::lerObjetoJson(req));
  // Answers with the in-memory package, whose id and criadoEm were filled by inserirPacote,
  // instead of re-reading it.
  ctx.estudio.transacao([&](banco::Conexao& c) { pacotes::inserirPacote(c, pacote); });
  http::responderJson(res, pacotes::paraJson(pacote), 201);
}

void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const http::Json corpo = http::lerObjetoJson(req);
  // Load, apply and save happen in one transaction, so a body refused by aplicarAlteracao stores
  // nothing. The response is the package as it was saved.
  const Pacote atualizado = ctx.estudio.transacao([&](banco::Conexao& c) {
    Pacote pacote = pacoteExistente(c, id);
    pacotes::aplicarAlteracao(pacote, corpo);
    pacotes::atualizarPacote(c, pacote);
    return pacote;
  });
  http::responderJson(res, pacotes::paraJson(atualizado));
}

void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  try {
    ctx.estudio.transacao([&](banco::Conexao& c) {
      // The existence check comes first, so a missing id gets 404 instead of a silent 204.
      pacoteExistente(c, id);
      pacotes::excluirPacote(c, id);
    });
  } catch (const banco::ErroBanco& erro) {
    // Records that point at the package (sessions, quotes) keep it alive.
    if (!erro.violouRestricao()) throw;
    throw http::ErroHttp(409,
                         "Este pacote já foi usado e não pode ser excluído. Use \"Desativar\" para tirá-lo das listas.",
                         "pacote_em_uso");
  }
  // A successful delete answers 204 with no body.
  res.status = 204;
}

}  // namespace

// The same path pattern serves PATCH and DELETE; there is no GET for a single package.
void registrarRotasPacotes(Rotas& rotas) {
  const std::string item = std::string("/pacotes/") + kPadraoId;
  rotas.protegida(Metodo::Get, "/pacotes/", listar);
  rotas.protegida(Metodo::Post, "/pacotes/", criar);
  rotas.protegida(Metodo::Patch, item, atualizar);
  rotas.protegida(Metodo::Delete, item, excluir);
}

}  // namespace estudix::backend
