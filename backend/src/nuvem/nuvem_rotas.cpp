// /nuvem: the sessions other computers of the account published and that are not here, and their import.
// (The another-computer notice of a local session lives with the publication routes.)
#include "nuvem/importacao.hpp"
#include "publicacao/computador.hpp"
#include "publicacao/estado_publicacao.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using http::ErroHttp;
using http::Json;

// Holds the shared core and this installation's computer identity. The identity is read once when
// the routes are registered, and every listing compares gallery publishers against it.
class Nuvem {
 public:
  explicit Nuvem(Nucleo& nucleo)
      : nucleo_(nucleo), computador_(publicacao::computadorDestaInstalacao(nucleo.configuracao.pastaDados)) {}

  // Without the platform (offline, no credential, a refusal) the list is empty: the screen shows no banner.
  void listar(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
    Json lista = Json::array();
    // No platform request is made without a stored credential for the account. The default
    // response then has to fail the status check below for the list to stay empty.
    auto token = nucleo_.cofre.ler(ctx.contaId, ctx.pastaConta);
    auto resposta = token ? nucleo_.plataforma.chamar("GET", "/api/v1/galerias", std::nullopt, *token)
                          : RespostaPlataforma{};
    // Any status other than 200, or a body that is not an object, ends here with an empty list and
    // status 200, so the screen never sees an error.
    if (resposta.status != 200 || !resposta.corpo.is_object()) return http::responderJson(res, lista);
    // Galleries already linked to a local session. They are matched by gallery id in the loop
    // below and left out of the list.
    auto aqui = ctx.estudio.ler([](banco::Conexao& c) { return publicacao::ensaiosPorGaleria(c); });
    // A missing `galerias` key gives an empty array, so nothing is listed. This copy is not
    // changed afterwards, so the pointers kept into it stay valid until the response is built.
    const Json galerias = resposta.corpo.value("galerias", Json::array());
    std::vector<const Json*> deOutros;
    std::vector<std::int64_t> ids;
    for (const auto& g : galerias) {
      // Entries that are not objects, or whose id is missing or not an integer, are skipped
      // instead of failing the whole list.
      if (!g.is_object() || !g.value("id", Json(nullptr)).is_number_integer()) continue;
      std::int64_t id = g.at("id");
      auto computador = g.value("computador_id", Json(nullptr));
      // Skips galleries that already have a session here, galleries with no string
      // `computador_id`, and galleries published by this computer itself.
      if (aqui.contains(id) || !computador.is_string() || computador == computador_.id) continue;
      // `deOutros` and `ids` grow together, so index i in one matches index i in the other in the
      // second loop.
      deOutros.push_back(&g);
      ids.push_back(id);
    }
    // All import states are fetched in one call for the kept ids, not with one query per gallery.
    const auto estados = nuvem::estadosImportacao(ctx.estudio, ctx.contaId, ids);
    for (std::size_t i = 0; i < deOutros.size(); ++i) {
      const Json& g = *deOutros[i];
      const std::int64_t id = ids[i];
      const auto estado = estados.find(id);
      // A session imported and deleted here since then can come again.
      const bool mostrar = estado != estados.end() && estado->second.fase != "concluida";
      // `ensaio_id` carries the platform's gallery id, not a local session id. Missing gallery
      // fields default to "", null or 0.
      lista.push_back(Json{{"ensaio_id", id},
                           {"titulo", g.value("titulo", Json(""))},
                           {"categoria", g.value("categoria", Json(nullptr))},
                           {"total_fotos", g.value("total_fotos", Json(0))},
                           {"tamanho_bytes", g.value("tamanho_bytes", Json(0))},
                           {"data_sessao", g.value("data_sessao", Json(nullptr))},
                           {"computador", g.value("computador", Json(nullptr))},
                           {"publicada_em", g.value("publicada_em", Json(nullptr))},
                           {"importacao", mostrar ? nuvem::estadoJson(estado->second) : Json(nullptr)}});
    }
    http::responderJson(res, lista);
  }

  void importacao(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    // For a gallery never imported, `estadoJson` receives an empty optional.
    http::responderJson(res, nuvem::estadoJson(nuvem::estadoImportacao(ctx.estudio, ctx.contaId, idDoCaminho(req))));
  }

  void importar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    auto token = nucleo_.cofre.ler(ctx.contaId, ctx.pastaConta);
    // The credential is checked before any import state is touched, so this 409 leaves nothing
    // stored.
    if (!token) {
      throw ErroHttp(409, "Entre de novo com a internet ligada para falar com a vitrine.", "sem_credencial_plataforma");
    }
    // The fields go in declaration order: account, database, account folder, token, platform,
    // gallery id. The database and platform are held by reference, so the request must not outlive
    // `ctx` and `nucleo_`.
    nuvem::PedidoImportacao pedido{ctx.contaId, ctx.estudio, ctx.pastaConta, *token, nucleo_.plataforma, idDoCaminho(req)};
    // Answers the state at once. The download continues on the import's own thread.
    http::responderJson(res, nuvem::estadoJson(nuvem::iniciarImportacao(pedido)));
  }

 private:
  Nucleo& nucleo_;
  publicacao::Computador computador_;
};

}  // namespace

void registrarRotasNuvem(Rotas& rotas, Nucleo& nucleo) {
  // Each handler captures the shared pointer, which keeps the one `Nuvem` alive for as long as any
  // route holds it.
  auto n = std::make_shared<Nuvem>(nucleo);
  // GET reads and POST starts the import on the same path, with the gallery id matched by
  // `kPadraoId`.
  const std::string importacao = std::string("/nuvem/ensaios/") + kPadraoId + "/importacao";
  rotas.protegida(Metodo::Get, "/nuvem/ensaios",
                  [n](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) { n->listar(ctx, req, res); });
  rotas.protegida(Metodo::Get, importacao, [n](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    n->importacao(ctx, req, res);
  });
  rotas.protegida(Metodo::Post, importacao, [n](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    n->importar(ctx, req, res);
  });
}

}  // namespace estudix::backend
