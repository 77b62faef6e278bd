// A client's data on the person's request: "Exportar dados" (a ZIP with a readable page and a JSON of
// everything tied to the client, written where the user chose) and "Excluir dados pessoais".
#include <filesystem>
#include <string>

#include "clientes/cliente_json.hpp"
#include "clientes/clientes_repositorio.hpp"
#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "comum/relogio.hpp"
#include "fotos/operacoes_fotos.hpp"
#include "privacidade/anonimizacao.hpp"
#include "privacidade/arquivo_zip.hpp"
#include "privacidade/compradores_plataforma.hpp"
#include "privacidade/dados_do_cliente.hpp"
#include "privacidade/pagina_dados.hpp"
#include "servidor/modulos.hpp"
#include "servidor/nucleo.hpp"

namespace estudix::backend {

namespace {

using http::ErroHttp;
using http::Json;
namespace fs = std::filesystem;

// Upper bound on the length of the `destino` path text accepted from the request.
constexpr std::size_t kMaxCaminho = 4096;

// The file the user chose in the save dialog: absolute, in a folder that exists, ending in .zip.
fs::path destinoDaExportacao(const Json& corpo) {
  fs::path destino = http::textoObrigatorio(corpo, "destino", kMaxCaminho);
  // A relative path, or one that ends in a separator and so has no file name, is rejected.
  if (!destino.is_absolute() || destino.filename().empty())
    http::campoInvalido("destino", "deve ser o caminho completo do arquivo.");
  // A missing or different extension gets `.zip` appended, so `/home/ana/dados` becomes
  // `/home/ana/dados.zip`. Only the all-lower and all-upper forms are taken as already being a
  // ZIP.
  if (destino.extension() != ".zip" && destino.extension() != ".ZIP") destino += ".zip";
  std::error_code erro;
  // The `error_code` form does not throw. A folder that cannot be checked counts as missing and
  // gives the same 422.
  if (!fs::is_directory(destino.parent_path(), erro))
    throw ErroHttp(422, "A pasta escolhida não existe.", "pasta_inexistente");
  return destino;
}

// Uses the local clock time as `feita_em`. The caller decides which transaction the line is
// written in.
void registrarSolicitacao(banco::Conexao& c, std::int64_t clienteId, const std::string& tipo, const std::string& resumo) {
  c.preparar("INSERT INTO solicitacoes_privacidade (cliente_id, tipo, feita_em, resumo) VALUES (?, ?, ?, ?)")
      .com(clienteId, tipo, agoraIsoLocal(), resumo)
      .executar();
}

// Always returns `online`, `mensagem` and `pedidos`, because `paginaDosDados` and `exportar` read
// all three. A client without an e-mail is never sent to the platform.
Json plataformaDaExportacao(Nucleo& nucleo, const Contexto& ctx, const Json& cliente) {
  const auto email = cliente.value("email", Json(nullptr));
  if (!email.is_string() || email.get<std::string>().empty())
    return Json{{"online", false},
                {"mensagem", "O cadastro não tem e-mail: nenhum pedido da vitrine está ligado a este cliente."},
                {"pedidos", Json::array()}};
  // The account's platform token is read from `cofre` and may be absent; `consultarComprador` then
  // answers not online.
  auto resposta = privacidade::consultarComprador(nucleo.plataforma, nucleo.cofre.ler(ctx.contaId, ctx.pastaConta),
                                                  email.get<std::string>());
  if (!resposta.online) return Json{{"online", false}, {"mensagem", resposta.mensagem}, {"pedidos", Json::array()}};
  return Json{{"online", true}, {"mensagem", ""}, {"pedidos", resposta.corpo.value("pedidos", Json::array())}};
}

void exportar(Nucleo& nucleo, const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const auto destino = destinoDaExportacao(http::lerObjetoJson(req));
  // The client, the request history and the studio name are read in one database read. The
  // platform is asked only after it, outside the database callback.
  auto dados = ctx.estudio.ler([&](banco::Conexao& c) -> std::optional<Json> {
    auto lidos = privacidade::dadosDoCliente(c, id);
    if (!lidos) return std::nullopt;
    (*lidos)["solicitacoes"] = privacidade::linhasDaTabela(c, "solicitacoes_privacidade", "cliente_id = ?", id);
    auto estudio = c.preparar("SELECT nome_fantasia FROM estudio WHERE id = 1");
    (*lidos)["estudio"] = estudio.proximaLinha() ? estudio.texto(0) : std::string();
    return lidos;
  });
  if (!dados) throw ErroHttp(404, "Cliente não encontrado.", "cliente_nao_encontrado");
  (*dados)["gerado_em"] = agoraIsoLocal();
  (*dados)["plataforma"] = plataformaDaExportacao(nucleo, ctx, (*dados)["cliente"]);

  // A failure to write the ZIP becomes a 422 with its message. Because it throws before the next
  // step, a failed export leaves no history line.
  try {
    privacidade::gravarZip(destino, {{"dados.html", privacidade::paginaDosDados(*dados)}, {"dados.json", dados->dump(2)}});
  } catch (const std::runtime_error& erro) {
    throw ErroHttp(422, erro.what(), "gravacao_falhou");
  }
  // The history line records whether the platform was consulted. The same flag and message go back
  // to the screen.
  const bool online = (*dados)["plataforma"]["online"].get<bool>();
  ctx.estudio.transacao([&](banco::Conexao& c) {
    registrarSolicitacao(c, id, "exportacao",
                         online ? "Dados exportados, com os pedidos da vitrine."
                                : "Dados exportados, sem os da vitrine (não consultada).");
  });
  http::responderJson(res, Json{{"arquivo", destino.string()},
                                {"plataforma", {{"online", online}, {"mensagem", (*dados)["plataforma"]["mensagem"]}}}});
}

void excluirDados(Nucleo& nucleo, const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const Json corpo = http::lerObjetoJson(req);
  // `apagar_fotos` is optional and defaults to keeping the photos.
  const bool apagarFotos = corpo.contains("apagar_fotos") && http::booleano(corpo, "apagar_fotos");
  const auto alvo = ctx.estudio.ler([&](banco::Conexao& c) -> std::optional<privacidade::ClienteParaExcluir> {
    auto jaExcluido = c.preparar("SELECT anonimizado_em FROM clientes WHERE id = ?");
    jaExcluido.com(id);
    // An already anonymised client is refused with 409 before anything else is done, so a second
    // erasure cannot touch photos or the platform again.
    if (jaExcluido.proximaLinha() && !jaExcluido.nulo(0))
      throw ErroHttp(409, "Os dados pessoais deste cliente já foram excluídos.", "dados_ja_excluidos");
    return privacidade::clienteParaExcluir(c, id);
  });
  if (!alvo) throw ErroHttp(404, "Cliente não encontrado.", "cliente_nao_encontrado");

  // The platform first: afterwards no e-mail is left to name the buyer by.
  Json plataforma{{"anonimizado", false}, {"mensagem", ""}};
  std::string resumoPlataforma;
  // Without an e-mail the platform is not called at all, and only the summary records it.
  if (alvo->email) {
    auto resposta = privacidade::anonimizarComprador(nucleo.plataforma, nucleo.cofre.ler(ctx.contaId, ctx.pastaConta),
                                                     *alvo->email);
    if (resposta.online) {
      const auto n = resposta.corpo.value("anonimizados", 0);
      plataforma = Json{{"anonimizado", true}, {"pedidos", n}, {"mensagem", ""}};
      resumoPlataforma = "comprador anonimizado na vitrine (" + std::to_string(n) + " pedidos)";
    } else {
      std::string numeros;
      // Joins the local order numbers for the manual instruction; `{"12", "15"}` gives " #12,
      // #15".
      for (const auto& numero : alvo->pedidosOnline) numeros += (numeros.empty() ? " #" : ", #") + numero;
      const std::string pendente =
          numeros.empty() ? "" : " Anonimize o comprador dos pedidos" + numeros + " pelo painel da vitrine.";
      plataforma = Json{{"anonimizado", false}, {"mensagem", resposta.mensagem + pendente}};
      resumoPlataforma = "vitrine não anonimizada (fora de alcance)" +
                         (numeros.empty() ? std::string() : "; pedidos" + numeros);
    }
  } else {
    resumoPlataforma = "sem e-mail, nada a anonimizar na vitrine";
  }

  std::int64_t fotosApagadas = 0;
  // Photos are removed per session before the database erasure. `fotosApagadas` adds up what
  // `fotos::remover` reports for each session.
  if (apagarFotos) {
    const fotos::Local local{ctx.contaId, ctx.estudio, ctx.pastaConta};
    for (const auto ensaioId : alvo->ensaios) fotosApagadas += fotos::remover(local, ensaioId, std::nullopt);
  }

  // For example: "Dados pessoais excluídos; 3 fotos apagadas; sem e-mail, nada a anonimizar na
  // vitrine."
  const std::string resumo = "Dados pessoais excluídos; " +
                             (apagarFotos ? std::to_string(fotosApagadas) + " fotos apagadas" : std::string("fotos mantidas")) +
                             "; " + resumoPlataforma + ".";
  // Freed cells are zeroed as the erasure writes; the rebuild below takes care of whole pages and the log.
  ctx.estudio.ler([](banco::Conexao& c) { c.executarScript("PRAGMA secure_delete = ON"); });
  // The erasure runs in one transaction that also receives the summary to record.
  const auto resultado = ctx.estudio.transacao(
      [&](banco::Conexao& c) { return privacidade::excluirDadosPessoais(c, id, agoraIsoLocal(), resumo); });
  // Runs after the transaction has finished.
  privacidade::limparVestigios(ctx.estudio);

  http::responderJson(res, Json{{"nome", resultado.nome},
                                {"fotos_apagadas", fotosApagadas},
                                {"pedidos_locais_anonimizados", resultado.pedidosAnonimizados},
                                {"plataforma", plataforma},
                                {"resumo", resumo}});
}

// Returns the client's request history as an array, which is empty for a client with none.
void solicitacoes(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  http::responderJson(res, ctx.estudio.ler([&](banco::Conexao& c) {
    return privacidade::linhasDaTabela(c, "solicitacoes_privacidade", "cliente_id = ?", id);
  }));
}

}  // namespace

// Registers three protected routes under `/clientes/<id>`: export, erase and history. The first
// two capture `nucleo` by reference, so it must live as long as the routes.
void registrarRotasPrivacidade(Rotas& rotas, Nucleo& nucleo) {
  const std::string item = std::string("/clientes/") + kPadraoId;
  rotas.protegida(Metodo::Post, item + "/exportar",
                  [&nucleo](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
                    exportar(nucleo, ctx, req, res);
                  });
  rotas.protegida(Metodo::Post, item + "/excluir-dados",
                  [&nucleo](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
                    excluirDados(nucleo, ctx, req, res);
                  });
  rotas.protegida(Metodo::Get, item + "/solicitacoes", solicitacoes);
}

}  // namespace estudix::backend
