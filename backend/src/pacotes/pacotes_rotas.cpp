// /pacotes: the studio's price table.
#include "comum/http_json.hpp"
#include "pacotes/pacote_json.hpp"
#include "pacotes/pacotes_repositorio.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using pacotes::Pacote;

// At most 18 digits, so the id always fits in 64 bits; anything else is simply no route (404).
constexpr const char* kItem = R"(/pacotes/(\d{1,18}))";

std::int64_t idCapturado(const httplib::Request& requisicao) { return std::stoll(requisicao.matches[1].str()); }

Pacote pacoteExistente(banco::Conexao& conexao, std::int64_t id) {
  auto pacote = pacotes::obterPacote(conexao, id);
  if (!pacote) throw http::ErroHttp(404, "Pacote não encontrado.", "pacote_nao_encontrado");
  return std::move(*pacote);
}

void listar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const bool incluirInativos = req.get_param_value("incluir_inativos") == "true";
  const auto lista = ctx.estudio.ler([&](banco::Conexao& c) { return pacotes::listarPacotes(c, incluirInativos); });
  http::Json corpo = http::Json::array();
  for (const Pacote& pacote : lista) corpo.push_back(pacotes::paraJson(pacote));
  http::responderJson(res, corpo);
}

void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  Pacote pacote = pacotes::lerNovoPacote(http::lerObjetoJson(req));
  ctx.estudio.transacao([&](banco::Conexao& c) { pacotes::inserirPacote(c, pacote); });
  http::responderJson(res, pacotes::paraJson(pacote), 201);
}

void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idCapturado(req);
  const http::Json corpo = http::lerObjetoJson(req);
  const Pacote atualizado = ctx.estudio.transacao([&](banco::Conexao& c) {
    Pacote pacote = pacoteExistente(c, id);
    pacotes::aplicarAlteracao(pacote, corpo);
    pacotes::atualizarPacote(c, pacote);
    return pacote;
  });
  http::responderJson(res, pacotes::paraJson(atualizado));
}

void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idCapturado(req);
  try {
    ctx.estudio.transacao([&](banco::Conexao& c) {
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
  res.status = 204;
}

}  // namespace

void registrarRotasPacotes(Rotas& rotas) {
  rotas.protegida(Metodo::Get, "/pacotes/", listar);
  rotas.protegida(Metodo::Post, "/pacotes/", criar);
  rotas.protegida(Metodo::Patch, kItem, atualizar);
  rotas.protegida(Metodo::Delete, kItem, excluir);
}

}  // namespace estudix::backend
