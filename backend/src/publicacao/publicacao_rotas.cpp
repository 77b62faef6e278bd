// /publicacao: a session's gallery on the platform (publication, its state, sale values, situation, the web
// state of every session); /nuvem: what other computers of the account published.
#include <map>
#include <string>

#include "comum/campos_json.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "ensaios/exclusao_ensaio.hpp"
#include "publicacao/computador.hpp"
#include "publicacao/estado_publicacao.hpp"
#include "publicacao/publicador.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using http::ErroHttp;
using http::Json;
using publicacao::EstadoPublicacao;

// One instance serves every route, kept alive by the shared_ptr the route lambdas capture. It
// holds the server's core and this installation's identity, resolved once at construction.
class Publicacoes {
 public:
  explicit Publicacoes(Nucleo& nucleo)
      : nucleo_(nucleo), computador_(publicacao::computadorDestaInstalacao(nucleo.configuracao.pastaDados)) {}

  // Builds the web state of every session with one platform call. Without a token, or without a
  // 200 object answer, it replies offline with an empty `ensaios` map instead of an error.
  // Otherwise each gallery the platform lists is matched to a local session by id and galleries
  // this computer has no row for are skipped; keys are session ids as strings, e.g. gallery 7
  // stored for session 12 gives `ensaios["12"]`.
  void situacoes(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
    Json mapa{{"online", false}, {"conta_status", nullptr}, {"vendas_ativas", false}, {"ensaios", Json::object()}};
    auto token = nucleo_.cofre.ler(ctx.contaId, ctx.pastaConta);
    auto resposta = token ? nucleo_.plataforma.chamar("GET", "/api/v1/galerias", std::nullopt, *token)
                          : RespostaPlataforma{};
    if (resposta.status != 200 || !resposta.corpo.is_object()) return http::responderJson(res, mapa);
    // The gallery map and each session's state come from one `ler` call.
    auto [porGaleria, estados] = ctx.estudio.ler([&](banco::Conexao& c) {
      auto mapa = publicacao::ensaiosPorGaleria(c);
      std::map<std::int64_t, EstadoPublicacao> estados;
      for (const auto& [galeria, ensaio] : mapa) estados[ensaio] = publicacao::lerEstado(c, ensaio);
      return std::pair(mapa, estados);
    });
    mapa["online"] = true;
    // Fields the platform leaves out take defaults: account ATIVA, sales off.
    mapa["conta_status"] = resposta.corpo.value("conta_status", "ATIVA");
    mapa["vendas_ativas"] = resposta.corpo.value("vendas_ativas", false);
    for (const auto& galeria : resposta.corpo.value("galerias", Json::array())) {
      // A gallery without `id` is looked up as 0.
      auto local = porGaleria.find(galeria.value("id", std::int64_t{0}));
      if (local == porGaleria.end()) continue;
      mapa["ensaios"][std::to_string(local->second)] = entrada(galeria, estados[local->second]);
    }
    http::responderJson(res, mapa);
  }

  // estadoAtual also turns a phase left running by a closed app into an error before the page sees
  // it.
  void estado(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    auto id = ensaioExistente(ctx, idDoCaminho(req));
    http::responderJson(res, publicacao::estadoJson(publicacao::estadoAtual(ctx.estudio, ctx.contaId, id)));
  }

  // The token is fetched through tokenDaConta while building the request, so without credentials
  // the call fails with 409 before anything starts. iniciarPublicacao only starts the upload in
  // the background and answers the state it stored, phase "preparando".
  void publicar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    auto id = ensaioExistente(ctx, idDoCaminho(req));
    auto categoriaWeb = http::textoObrigatorio(http::lerObjetoJson(req), "categoria_web", 40);
    publicacao::PedidoPublicacao pedido{ctx.contaId, ctx.estudio,  ctx.pastaConta, tokenDaConta(ctx),
                                        nucleo_.plataforma, computador_, id, categoriaWeb};
    http::responderJson(res, publicacao::estadoJson(publicacao::iniciarPublicacao(pedido)));
  }

  // Sends the session's current sale values to its gallery. A session never published gets 409
  // nada_publicado without any platform call; unset values go as null. The answer repeats the
  // platform's `situacao`, or an empty string when it has none.
  void valores(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    auto id = ensaioExistente(ctx, idDoCaminho(req));
    auto [ensaio, estado] = ctx.estudio.ler([&](banco::Conexao& c) {
      return std::pair(*ensaios::obterEnsaio(c, id), publicacao::lerEstado(c, id));
    });
    if (!estado.galeriaId) throw ErroHttp(409, "Este ensaio ainda não foi publicado.", "nada_publicado");
    auto opcional = [](const auto& v) { return v ? Json(*v) : Json(nullptr); };
    Json corpo{{"modo_venda", ensaio.venda.modo},
               {"fotos_incluidas", opcional(ensaio.venda.fotosIncluidas)},
               {"preco_pacote_centavos", opcional(ensaio.venda.precoPacoteCentavos)},
               {"preco_foto_extra_centavos", opcional(ensaio.venda.precoFotoExtraCentavos)}};
    auto resposta = chamarGaleria(ctx, "PUT", *estado.galeriaId, "/valores", corpo);
    http::responderJson(res, Json{{"ok", true}, {"situacao", resposta.corpo.value("situacao", "")}});
  }

  // Passes the page's `acao` to the gallery as it came; the answer has the shape of one entry of
  // situacoes, so the page can update that one row.
  void alterarSituacao(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    auto id = ensaioExistente(ctx, idDoCaminho(req));
    auto acao = http::textoObrigatorio(http::lerObjetoJson(req), "acao", 20);
    auto estado = ctx.estudio.ler([&](banco::Conexao& c) { return publicacao::lerEstado(c, id); });
    if (!estado.galeriaId) throw ErroHttp(409, "Este ensaio ainda não foi publicado.", "nada_publicado");
    auto resposta = chamarGaleria(ctx, "POST", *estado.galeriaId, "/situacao", Json{{"acao", acao}});
    http::responderJson(res, entrada(resposta.corpo, estado));
  }

  // Deletes a session that has a gallery: the gallery is closed (`encerrar`) or taken off the web (`remover`)
  // on the platform first, and the session goes only once the platform said so. Without the platform the
  // deletion is refused with the reason: a gallery must never go on selling for a session no longer here.
  void excluirEnsaio(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    auto id = ensaioExistente(ctx, idDoCaminho(req));
    auto escolha = http::textoObrigatorio(http::lerObjetoJson(req), "galeria", 20);
    if (escolha != "encerrar" && escolha != "remover")
      throw ErroHttp(422, "Escolha encerrar ou remover a galeria.", "campo_invalido");
    // Refused while this session's background publication holds its slot in emCurso.
    if (publicacao::publicacaoEmCurso(ctx.contaId, id)) {
      throw ErroHttp(409, "Este ensaio está sendo publicado. Espere a publicação terminar para excluí-lo.",
                     "publicacao_em_andamento");
    }
    auto estado = ctx.estudio.ler([&](banco::Conexao& c) { return publicacao::lerEstado(c, id); });
    // A session never published has no gallery and is deleted without a platform call.
    // tirarDaVenda throws when the platform did not confirm, so the local deletion below is then
    // not reached.
    if (estado.galeriaId) tirarDaVenda(ctx, *estado.galeriaId, escolha);
    ensaios::excluirEnsaioComArquivos(ctx.estudio, ctx.pastaConta, ctx.contaId, id, true);
    // 204 with no body.
    res.status = 204;
  }

  // Tells whether another installation published this session's gallery after this one did. No
  // gallery or no token answers the neutral `nenhum` without a platform call, and so does any
  // answer other than 200.
  void aviso(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    auto id = ensaioExistente(ctx, idDoCaminho(req));
    Json nenhum{{"outro_computador", false}, {"computador", nullptr}, {"publicada_em", nullptr}};
    auto estado = ctx.estudio.ler([&](banco::Conexao& c) { return publicacao::lerEstado(c, id); });
    auto token = nucleo_.cofre.ler(ctx.contaId, ctx.pastaConta);
    if (!estado.galeriaId || !token) return http::responderJson(res, nenhum);
    auto resposta = nucleo_.plataforma.chamar("GET", "/api/v1/galerias/" + std::to_string(*estado.galeriaId),
                                              std::nullopt, *token);
    if (resposta.status != 200 || !outroPublicouDepois(resposta.corpo, estado)) return http::responderJson(res, nenhum);
    http::responderJson(res, Json{{"outro_computador", true},
                                  {"computador", resposta.corpo.at("computador")},
                                  {"publicada_em", resposta.corpo.at("publicada_em")}});
  }

 private:
  // Closes or removes the gallery; a gallery already in that state (or already gone) counts as done.
  void tirarDaVenda(const Contexto& ctx, std::int64_t galeria, const std::string& escolha) {
    const auto token = tokenDaConta(ctx);
    const auto caminho = "/api/v1/galerias/" + std::to_string(galeria);
    // `remover` deletes the gallery; `encerrar` posts the action encerrar to its situacao.
    auto resposta = escolha == "remover"
                        ? nucleo_.plataforma.chamar("DELETE", caminho, std::nullopt, token)
                        : nucleo_.plataforma.chamar("POST", caminho + "/situacao", Json{{"acao", "encerrar"}}, token);
    // 404 counts as done: the gallery is already gone.
    if (resposta.status == 200 || resposta.status == 404) return;
    // A 409 from a platform that answered may mean the gallery is already in the state asked for,
    // so its current situation is fetched to decide. E.g. encerrar answered 409 and the gallery
    // reads "encerrada": done; "removida" satisfies either choice.
    if (!resposta.inacessivel() && resposta.status == 409) {
      auto atual = nucleo_.plataforma.chamar("GET", caminho, std::nullopt, token);
      auto situacao = atual.corpo.is_object() ? atual.corpo.value("situacao", Json(nullptr)) : Json(nullptr);
      if (situacao == "removida" || (escolha == "encerrar" && situacao == "encerrada")) return;
      if (escolha == "encerrar" && situacao.is_null()) return;  // never confirmed: nothing is for sale
    }
    // Every other case (no answer, another status, a 409 whose situation does not match) becomes a
    // 409 for the page, coded vitrine_indisponivel when the platform was unreachable and
    // vitrine_recusou otherwise.
    const auto motivo = publicacao::motivoDaPlataforma(resposta);
    throw ErroHttp(409,
                   "O ensaio não foi excluído: a galeria dele na vitrine não pôde ser " +
                       std::string(escolha == "remover" ? "removida" : "encerrada") + " (" + motivo +
                       "). Tente de novo com a internet ligada.",
                   resposta.inacessivel() ? "vitrine_indisponivel" : "vitrine_recusou");
  }

  // Another installation confirmed the live version, and later than this one did (or this one never did).
  bool outroPublicouDepois(const Json& galeria, const EstadoPublicacao& estado) const {
    // Only a string computador_id can name another computer; null or missing means nobody else
    // published.
    if (!galeria.value("computador_id", Json(nullptr)).is_string()) return false;
    if (galeria.at("computador_id") == computador_.id) return false;
    // A publicada_em that is not a string counts as empty; the two moments are compared as
    // strings, in text order.
    std::string publicadaLa = galeria.value("publicada_em", Json("")).is_string() ? galeria.value("publicada_em", "") : "";
    // When this computer never confirmed, any other computer's publication counts as later, even
    // with an empty moment.
    return !estado.publicadaEm || publicadaLa > *estado.publicadaEm;
  }

  // One entry of the situations map: the platform's situation and closing time, and the other
  // computer's name only when it published later.
  Json entrada(const Json& galeria, const EstadoPublicacao& estado) const {
    return Json{{"situacao", galeria.value("situacao", Json(nullptr))},
                {"encerra_em", galeria.value("encerra_em", Json(nullptr))},
                {"outro_computador", outroPublicouDepois(galeria, estado) ? galeria.at("computador") : Json(nullptr)}};
  }

  // Returns the id unchanged so routes can take it straight from the check; 404 when the session
  // does not exist.
  static std::int64_t ensaioExistente(const Contexto& ctx, std::int64_t id) {
    bool existe = ctx.estudio.ler([&](banco::Conexao& c) { return ensaios::obterEnsaio(c, id).has_value(); });
    if (!existe) throw ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
    return id;
  }

  // Every platform call that must happen takes its token here; without one the user gets 409
  // asking to sign in again online.
  std::string tokenDaConta(const Contexto& ctx) {
    auto token = nucleo_.cofre.ler(ctx.contaId, ctx.pastaConta);
    if (!token) {
      throw ErroHttp(409, "Entre de novo com a internet ligada para falar com a vitrine.", "sem_credencial_plataforma");
    }
    return *token;
  }

  // The platform's refusal reaches the page as such (a success is never reported for it).
  RespostaPlataforma chamarGaleria(const Contexto& ctx, const std::string& metodo, std::int64_t galeria,
                                   const std::string& resto, const Json& corpo) {
    auto resposta = nucleo_.plataforma.chamar(metodo, "/api/v1/galerias/" + std::to_string(galeria) + resto, corpo,
                                              tokenDaConta(ctx));
    if (resposta.status == 200) return resposta;
    // Status for the page: unreachable gives 409; a platform 409 or 422 passes through; any other
    // refusal (e.g. 401 or 500) becomes 409. The code is the body's `codigo` (vitrine_recusou when
    // absent) when the body is an object, else vitrine_indisponivel.
    int status = resposta.inacessivel() ? 409 : (resposta.status == 409 || resposta.status == 422 ? resposta.status : 409);
    std::string codigo = resposta.corpo.is_object() ? resposta.corpo.value("codigo", "vitrine_recusou") : "vitrine_indisponivel";
    throw ErroHttp(status, publicacao::motivoDaPlataforma(resposta), codigo);
  }

  // A reference to the server's core, which must outlive this object.
  Nucleo& nucleo_;
  // Resolved at construction, so later changes to the environment or to computador.id are not seen
  // by these routes.
  publicacao::Computador computador_;
};

}  // namespace

// One Publicacoes per registration, captured by every route; `rota` turns a member function into a
// handler with the route signature.
void registrarRotasPublicacao(Rotas& rotas, Nucleo& nucleo) {
  auto p = std::make_shared<Publicacoes>(nucleo);
  auto rota = [p](void (Publicacoes::*metodo)(const Contexto&, const httplib::Request&, httplib::Response&)) {
    return [p, metodo](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
      ((*p).*metodo)(ctx, req, res);
    };
  };
  // Every session route shares this prefix with the id pattern and differs only by method and
  // suffix.
  const std::string ensaio = std::string("/publicacao/") + kPadraoId;
  rotas.protegida(Metodo::Get, "/publicacao/situacoes", rota(&Publicacoes::situacoes));
  rotas.protegida(Metodo::Get, ensaio, rota(&Publicacoes::estado));
  rotas.protegida(Metodo::Post, ensaio, rota(&Publicacoes::publicar));
  rotas.protegida(Metodo::Post, ensaio + "/valores", rota(&Publicacoes::valores));
  rotas.protegida(Metodo::Post, ensaio + "/situacao", rota(&Publicacoes::alterarSituacao));
  rotas.protegida(Metodo::Post, ensaio + "/excluir-ensaio", rota(&Publicacoes::excluirEnsaio));
  // The notice sits under /nuvem but is served by the same object, which holds this computer's id.
  rotas.protegida(Metodo::Get, std::string("/nuvem/ensaios/") + kPadraoId + "/aviso", rota(&Publicacoes::aviso));
}

}  // namespace estudix::backend
