// /fotos: a session's photos (import, watermark, removal, bib numbers, export).
#include <string>

#include "comum/campos_json.hpp"
#include "comum/escritor_json.hpp"
#include "ensaios/ensaio_json.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "fotos/armazem_previas.hpp"
#include "fotos/fotos_repositorio.hpp"
#include "fotos/operacoes_fotos.hpp"
#include "fotos/travas_ensaio.hpp"
#include "presets/carregar_preset.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using http::Json;

// Bundles the account id, the studio database and the account folder that the photo operations
// need.
fotos::Local local(const Contexto& ctx) { return fotos::Local{ctx.contaId, ctx.estudio, ctx.pastaConta}; }

// Paths from the page name the user's own files; a relative one would depend on the backend's working folder.
std::string caminhoAbsoluto(const Json& valor, std::string_view campo) {
  // Non-strings and empty strings are reported as an invalid field before the path itself is read.
  if (!valor.is_string() || valor.get_ref<const std::string&>().empty()) http::campoInvalido(campo, "deve ser um caminho.");
  const auto& caminho = valor.get_ref<const std::string&>();
  // Absoluteness follows the platform's own path rules.
  if (!std::filesystem::path(caminho).is_absolute())
    http::recusar("Use o caminho completo do arquivo ou da pasta: " + caminho, "caminho_relativo");
  return caminho;
}

// `foto_ids`: null (or absent) means all the session's photos.
std::optional<std::vector<std::int64_t>> idsDeFotos(const Json& corpo) {
  const auto item = corpo.find("foto_ids");
  if (item == corpo.end() || item->is_null()) return std::nullopt;
  if (!item->is_array()) http::campoInvalido("foto_ids", "deve ser uma lista.");
  std::vector<std::int64_t> ids;
  for (const auto& valor : *item) {
    // Each element is wrapped in a one-field object so `idOpcional` validates it with the same
    // rules and field name as a single id. Elements for which it yields no id are dropped.
    const auto id = ensaios::idOpcional(Json{{"foto_ids", valor}}, "foto_ids");
    if (id) ids.push_back(*id);
  }
  // An empty array stays an empty list, which selects no photos, unlike null.
  return ids;
}

std::int64_t idObrigatorio(const Json& corpo, std::string_view campo) {
  const auto id = ensaios::idOpcional(corpo, campo);
  if (!id) http::campoInvalido(campo, "é obrigatório.");
  return *id;
}

// A missing photo becomes a 404 instead of an empty optional.
fotos::Foto fotoExistente(banco::Conexao& conexao, std::int64_t id) {
  auto foto = fotos::obterFoto(conexao, id);
  if (!foto) throw http::ErroHttp(404, "Foto não encontrada", "foto_nao_encontrada");
  return std::move(*foto);
}

// These are the same fields as in `listarDoEnsaio`'s streamed objects. Both must be changed
// together.
Json paraJson(const fotos::Foto& foto) {
  // An empty optional becomes JSON null.
  auto talvez = [](const auto& valor) { return valor ? Json(*valor) : Json(nullptr); };
  return Json{
      {"id", foto.id},
      {"ensaio_id", foto.ensaioId},
      {"arquivo_original", foto.arquivoOriginal},
      {"thumbnail", talvez(foto.thumbnail())},
      {"prova", talvez(foto.provaAtual())},
      {"status", foto.status},
      {"numero_identificacao", talvez(foto.numeroIdentificacao)},
      {"largura", talvez(foto.largura)},
      {"altura", talvez(foto.altura)},
      {"criado_em", foto.criadoEm},
  };
}

void listarDoEnsaio(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  // The sweep runs before the listing, so orphans left by an earlier crash are cleared on the
  // account's first request.
  fotos::varrerOrfaos(ctx.pastaConta, ctx.estudio);
  // The existence check shares the read with the listing, so a missing session answers 404 rather
  // than an empty list.
  const auto lista = ctx.estudio.ler([&](banco::Conexao& c) {
    if (!ensaios::obterEnsaio(c, id)) throw http::ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
    return fotos::listarFotos(c, id);
  });
  // A session can hold thousands of photos: the text is written straight, without a JSON tree first.
  http::EscritorJson json;
  json.abrirLista();
  for (const auto& foto : lista) {
    json.abrirObjeto();
    json.chave("id").inteiro(foto.id);
    json.chave("ensaio_id").inteiro(foto.ensaioId);
    json.chave("arquivo_original").texto(foto.arquivoOriginal);
    json.chave("thumbnail").textoOuNulo(foto.thumbnail());
    json.chave("prova").textoOuNulo(foto.provaAtual());
    json.chave("status").texto(foto.status);
    json.chave("numero_identificacao").textoOuNulo(foto.numeroIdentificacao);
    json.chave("largura").inteiroOuNulo(foto.largura);
    json.chave("altura").inteiroOuNulo(foto.altura);
    json.chave("criado_em").texto(foto.criadoEm);
    json.fecharObjeto();
  }
  json.fecharLista();
  http::responderJson(res, std::move(json));
}

void importar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // When `pasta` is present and not null it wins and `arquivos` is ignored. Otherwise `arquivos`
  // must be an array, each element an absolute path.
  const Json corpo = http::lerObjetoJson(req);
  const auto ensaioId = idObrigatorio(corpo, "ensaio_id");
  std::optional<std::string> pasta;
  std::vector<std::string> arquivos;
  if (corpo.contains("pasta") && !corpo["pasta"].is_null()) {
    pasta = caminhoAbsoluto(corpo["pasta"], "pasta");
  } else if (corpo.contains("arquivos") && corpo["arquivos"].is_array()) {
    for (const auto& arquivo : corpo["arquivos"]) arquivos.push_back(caminhoAbsoluto(arquivo, "arquivos"));
  } else {
    http::recusar("Escolha uma pasta ou arquivos para importar", "origem_obrigatoria");
  }
  http::responderJson(res, fotos::importar(local(ctx), ensaioId, pasta, arquivos));
}

void marcaDagua(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto ensaioId = idDoCaminho(req);
  const Json corpo = http::lerObjetoJson(req);
  const auto presetId = idObrigatorio(corpo, "preset_id");
  // The mark is loaded before any photo is touched, so an unusable preset fails the request with
  // nothing written.
  const auto marca = presets::marcaDoPreset(ctx.estudio, presetId);
  http::responderJson(res, fotos::marcar(local(ctx), ensaioId, *marca, presetId, idsDeFotos(corpo)));
}

void removerEmLote(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto ensaioId = idDoCaminho(req);
  const Json corpo = http::lerObjetoJson(req);
  // `removidas` counts only photos of this session; ids of other sessions are not removed.
  http::responderJson(res, Json{{"removidas", fotos::remover(local(ctx), ensaioId, idsDeFotos(corpo))}});
}

void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  // The photo's session is read first so a single removal goes through the same locked path as the
  // batch removal.
  const auto foto = ctx.estudio.ler([&](banco::Conexao& c) { return fotoExistente(c, id); });
  fotos::remover(local(ctx), foto.ensaioId, std::vector<std::int64_t>{id});
  // The 204 reply carries no body.
  res.status = 204;
}

void numero(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const Json corpo = http::lerObjetoJson(req);
  const auto texto = http::textoOpcional(corpo, "numero_identificacao", 40);
  // The lookup, the write, the session touch and the re-read share one transaction, so the reply
  // shows the row as committed.
  const auto foto = ctx.estudio.transacao([&](banco::Conexao& c) {
    const auto ensaioId = fotoExistente(c, id).ensaioId;
    fotos::gravarNumero(c, id, texto);
    ensaios::marcarAlteracao(c, ensaioId);  // the sessions list shows the last changed first
    return fotoExistente(c, id);
  });
  http::responderJson(res, paraJson(foto));
}

void exportar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto ensaioId = idDoCaminho(req);
  const Json corpo = http::lerObjetoJson(req);
  // An absent `destino` becomes JSON null, which `caminhoAbsoluto` rejects.
  const std::string destino = caminhoAbsoluto(corpo.value("destino", Json()), "destino");
  const auto ids = idsDeFotos(corpo);
  // Unlike marking and removal, export needs an explicit list: a null or absent `foto_ids` is
  // refused here.
  if (!ids) http::campoInvalido("foto_ids", "deve ser uma lista.");
  http::responderJson(res, fotos::exportar(local(ctx), ensaioId, destino, *ids));
}

}  // namespace

void registrarRotasFotos(Rotas& rotas) {
  // Routes under `doEnsaio` take a session id from the path, and those under `item` take a photo
  // id.
  const std::string doEnsaio = std::string("/fotos/ensaio/") + kPadraoId;
  const std::string item = std::string("/fotos/") + kPadraoId;
  // Every photo route is registered as `protegida`.
  rotas.protegida(Metodo::Get, doEnsaio, listarDoEnsaio);
  rotas.protegida(Metodo::Post, "/fotos/importar", importar);
  rotas.protegida(Metodo::Post, doEnsaio + "/marca-dagua", marcaDagua);
  rotas.protegida(Metodo::Post, doEnsaio + "/remover", removerEmLote);
  rotas.protegida(Metodo::Post, doEnsaio + "/exportar", exportar);
  rotas.protegida(Metodo::Patch, item + "/numero", numero);
  rotas.protegida(Metodo::Delete, item, excluir);
}

}  // namespace estudix::backend
