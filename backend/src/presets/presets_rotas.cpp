// /presets: the watermark presets of the settings screen.
#include <string>

#include "comum/http_json.hpp"
#include "presets/logo_preset.hpp"
#include "presets/preset_json.hpp"
#include "presets/presets_repositorio.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using presets::Preset;

// Turns a missing row into a 404 with `preset_nao_encontrado`. `atualizar` uses it both before its
// change and again inside the write.
Preset presetExistente(banco::Conexao& conexao, std::int64_t id) {
  auto preset = presets::obterPreset(conexao, id);
  if (!preset) throw http::ErroHttp(404, "Preset de marca d'água não encontrado.", "preset_nao_encontrado");
  return std::move(*preset);
}

// Writes the row with `gravar`; a logo copied for it is removed again when the row is not written.
template <class F>
auto gravarComLogo(const Contexto& ctx, const std::optional<std::string>& logoNovo, F&& gravar) {
  try {
    // The transaction's result is passed through, which is how `atualizar` receives the old logo
    // path.
    return ctx.estudio.transacao(std::forward<F>(gravar));
  } catch (...) {
    // Only the new copy is removed; the old logo stays because its row was not changed. The
    // exception then continues to the caller.
    if (logoNovo) presets::apagarLogo(ctx.pastaConta, *logoNovo);
    throw;
  }
}

void listar(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
  // Listing only reads, so it goes through `ler`.
  const auto lista = ctx.estudio.ler([](banco::Conexao& c) { return presets::listarPresets(c); });
  http::Json corpo = http::Json::array();
  for (const Preset& preset : lista) corpo.push_back(presets::paraJson(preset));
  http::responderJson(res, corpo);
}

void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  Preset preset = presets::lerPreset(http::lerObjetoJson(req));
  // The copy is made (and the logo decoded) before the transaction: image work never holds the database.
  std::optional<std::string> logoNovo;
  // The path sent by the client is replaced with the path of the copy, and `logoNovo` keeps it for
  // cleanup.
  if (!preset.ehTexto()) preset.imagemPath = logoNovo = presets::guardarLogo(ctx.pastaConta, *preset.imagemPath);
  // `inserirPreset` fills `id` and `criadoEm` in `preset`, so the 201 response carries both.
  gravarComLogo(ctx, logoNovo, [&](banco::Conexao& c) { presets::inserirPreset(c, preset); });
  http::responderJson(res, presets::paraJson(preset), 201);
}

void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const http::Json corpo = http::lerObjetoJson(req);
  // This first read feeds the merge; the row is read again inside the write transaction below.
  const Preset atual = ctx.estudio.ler([&](banco::Conexao& c) { return presetExistente(c, id); });
  Preset alterado = presets::aplicarAlteracao(atual, corpo);
  std::optional<std::string> logoNovo;
  // A copy is made only for an image preset whose path differs from the stored one, so sending the
  // stored path back reuses the existing file.
  if (!alterado.ehTexto() && alterado.imagemPath != atual.imagemPath)
    alterado.imagemPath = logoNovo = presets::guardarLogo(ctx.pastaConta, *alterado.imagemPath);
  const auto logoAntigo = gravarComLogo(ctx, logoNovo, [&](banco::Conexao& c) {
    // If the preset disappeared after the first read, this throws 404, which rolls back and
    // removes the new copy.
    const Preset gravado = presetExistente(c, id);
    presets::atualizarPreset(c, alterado);
    return gravado.imagemPath;
  });
  // The old copy goes only once the row no longer points at it.
  if (logoAntigo && logoAntigo != alterado.imagemPath) presets::apagarLogo(ctx.pastaConta, *logoAntigo);
  http::responderJson(res, presets::paraJson(alterado));
}

void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  // The logo path is captured before the row is deleted. The file goes only after the transaction
  // returns, so a failed delete keeps it.
  const auto logo = ctx.estudio.transacao([&](banco::Conexao& c) {
    const Preset preset = presetExistente(c, id);
    presets::excluirPreset(c, id);
    return preset.imagemPath;
  });
  if (logo) presets::apagarLogo(ctx.pastaConta, *logo);
  // 204 with no body.
  res.status = 204;
}

}  // namespace

void registrarRotasPresets(Rotas& rotas) {
  const std::string item = std::string("/presets/") + kPadraoId;
  // All four routes are registered as protected; the item routes take the id through `kPadraoId`.
  rotas.protegida(Metodo::Get, "/presets/", listar);
  rotas.protegida(Metodo::Post, "/presets/", criar);
  rotas.protegida(Metodo::Patch, item, atualizar);
  rotas.protegida(Metodo::Delete, item, excluir);
}

}  // namespace estudix::backend
