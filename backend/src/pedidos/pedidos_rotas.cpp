// /pedidos: the online orders brought from the platform, their month summary and a session's sales.
#include <string>

#include "comum/data_iso.hpp"
#include "comum/http_json.hpp"
#include "comum/relogio.hpp"
#include "documentos_online/sincronizacao_documentos.hpp"
#include "pedidos/pedidos_repositorio.hpp"
#include "pedidos/sincronizacao.hpp"
#include "servidor/modulos.hpp"
#include "servidor/nucleo.hpp"

namespace estudix::backend {

namespace {

using http::ErroHttp;

// An absent or empty parameter means no bound on that side, so it reaches the filter as nullopt.
// Any other value must pass dataIsoValida, or the request ends with 422 and code "data_invalida"
// before any query runs.
std::optional<std::string> dataDaConsulta(const httplib::Request& req, const char* nome) {
  if (!req.has_param(nome) || req.get_param_value(nome).empty()) return std::nullopt;
  auto valor = req.get_param_value(nome);
  if (!dataIsoValida(valor)) throw ErroHttp(422, "Use datas no formato AAAA-MM-DD.", "data_invalida");
  return valor;
}

}  // namespace

void registrarRotasPedidos(Rotas& rotas, Nucleo& nucleo) {
  // The token read from the account's vault may be empty after an offline sign-in; sincronizar
  // then makes no platform call and reports online false.
  rotas.protegida(Metodo::Post, "/pedidos/sincronizar",
                  [&nucleo](const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
                    auto token = nucleo.cofre.ler(ctx.contaId, ctx.pastaConta);
                    // The documents sync runs only when the order sync reached the platform, so an
                    // unreachable platform is not called a second time.
                    auto resultado = pedidos::sincronizar(ctx.estudio, nucleo.plataforma, token);
                    // The clients' online answers to quotes and contracts come with the same sync.
                    resultado["documentos"] = resultado["online"].get<bool>()
                                                  ? documentos_online::sincronizar(ctx.estudio, nucleo.plataforma, token)
                                                  : http::Json::array();
                    http::responderJson(res, resultado);
                  });
  // Builds the filter from the query string (dates checked by dataDaConsulta, session id parsed
  // below); an unset field lists without that bound.
  rotas.protegida(Metodo::Get, "/pedidos/?", [](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    pedidos::Filtro filtro{dataDaConsulta(req, "de"), dataDaConsulta(req, "ate"), std::nullopt};
    if (req.has_param("ensaio_id") && !req.get_param_value("ensaio_id").empty()) {
      try {
        // std::stoll throws for text with no leading number, e.g. "abc", and for values beyond 64
        // bits; both become a 422 with "campo_invalido". It also takes only the leading digits, so
        // "12x" filters by 12.
        filtro.ensaioId = std::stoll(req.get_param_value("ensaio_id"));
      } catch (const std::exception&) {
        throw ErroHttp(422, "ensaio_id inválido.", "campo_invalido");
      }
    }
    // The writer lives outside the read so the text written during the read survives it and is
    // then moved into the reply, with no JSON tree built for a list of thousands of orders.
    http::EscritorJson json;
    ctx.estudio.ler([&](banco::Conexao& c) { pedidos::escreverLista(json, c, filtro); });
    http::responderJson(res, std::move(json));
  });
  rotas.protegida(Metodo::Get, "/pedidos/resumo",
                  [](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
                    // The month comes from the query string through mesDaConsulta; the summary
                    // runs inside a read of the studio's database.
                    const auto consulta = http::mesDaConsulta(req);
                    http::responderJson(res, ctx.estudio.ler([&](banco::Conexao& c) { return pedidos::resumoDoMes(c, consulta.ano, consulta.mes); }));
                  });
  rotas.protegida(Metodo::Get, std::string("/pedidos/ensaio/") + kPadraoId,
                  [](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
                    // The id is taken from the path segment matched by kPadraoId; a session with
                    // no orders yields empty lists and zero totals.
                    const auto id = idDoCaminho(req);
                    http::responderJson(res, ctx.estudio.ler([&](banco::Conexao& c) { return pedidos::vendasDoEnsaio(c, id); }));
                  });
}

}  // namespace estudix::backend
