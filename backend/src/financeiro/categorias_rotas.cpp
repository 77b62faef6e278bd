// /financeiro/categorias: the finance categories of the settings screen and the entry dialog.
#include <string>

#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "financeiro/categorias.hpp"
#include "financeiro/lancamento_json.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using financeiro::Categoria;
using http::ErroHttp;
using http::Json;

// Shared by create and update so both apply the same required check and 60-character limit.
std::string lerNome(const Json& corpo) { return http::textoObrigatorio(corpo, "nome", 60); }

void exigirNomeLivre(banco::Conexao& conexao, const Categoria& categoria) {
  // A category whose id is still 0 is checked against every name of its kind; a stored one skips
  // itself. A clash answers 409 categoria_repetida.
  if (financeiro::nomeDeCategoriaEmUso(conexao, categoria.tipo, categoria.nome, categoria.id ? std::optional(categoria.id) : std::nullopt))
    throw ErroHttp(409, "Já existe uma categoria com esse nome.", "categoria_repetida");
}

void listar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // Only the exact text "true" includes inactive categories; any other value, or no parameter,
  // lists active ones only.
  const bool incluirInativas = req.get_param_value("incluir_inativas") == "true";
  const auto lista = ctx.estudio.ler([&](banco::Conexao& c) { return financeiro::listarCategorias(c, incluirInativas); });
  Json corpo = Json::array();
  for (const Categoria& categoria : lista) corpo.push_back(financeiro::paraJson(categoria));
  http::responderJson(res, corpo);
}

void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const Json corpo = http::lerObjetoJson(req);
  Categoria categoria;
  // tipo is read as optional and checked by hand, so a missing value and a wrong one get the same
  // tipo_invalido error.
  const auto tipo = http::textoOpcional(corpo, "tipo", 10);
  if (!tipo || (*tipo != "receber" && *tipo != "pagar"))
    http::recusar("Tipo inválido: use receber ou pagar.", "tipo_invalido");
  categoria.tipo = *tipo;
  categoria.nome = lerNome(corpo);
  // The name check and the insert run in one transaction on the same connection.
  ctx.estudio.transacao([&](banco::Conexao& c) {
    exigirNomeLivre(c, categoria);
    financeiro::inserirCategoria(c, categoria);
  });
  // categoria now carries the id that inserirCategoria set.
  http::responderJson(res, financeiro::paraJson(categoria), 201);
}

// Only the name or only the active flag changes; the kind is fixed, and a category the system books into
// keeps working under any name or state.
void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const Json corpo = http::lerObjetoJson(req);
  // Any tipo key in the body is refused, even one with the unchanged value, before the database is
  // read.
  if (http::presente(corpo, "tipo"))
    http::recusar("O tipo de uma categoria não muda depois de criada.", "tipo_fixo");
  const Categoria atualizada = ctx.estudio.transacao([&](banco::Conexao& c) {
    auto categoria = financeiro::obterCategoria(c, id);
    if (!categoria) throw ErroHttp(404, "Categoria não encontrada.", "categoria_nao_encontrada");
    // The name check runs only when nome is sent, so toggling ativo alone never fails as a
    // repeated name.
    if (http::presente(corpo, "nome")) {
      categoria->nome = lerNome(corpo);
      exigirNomeLivre(c, *categoria);
    }
    if (http::presente(corpo, "ativo")) categoria->ativo = http::booleano(corpo, "ativo");
    // nome and ativo are both written back, the unsent one with the value just read.
    financeiro::gravarCategoria(c, *categoria);
    return *categoria;
  });
  http::responderJson(res, financeiro::paraJson(atualizada));
}

}  // namespace

void registrarRotasCategoriasFinanceiras(Rotas& rotas) {
  rotas.protegida(Metodo::Get, "/financeiro/categorias", listar);
  rotas.protegida(Metodo::Post, "/financeiro/categorias", criar);
  // Listing and creating share the bare path; only PATCH carries the id pattern.
  rotas.protegida(Metodo::Patch, std::string("/financeiro/categorias/") + kPadraoId, atualizar);
}

}  // namespace estudix::backend
