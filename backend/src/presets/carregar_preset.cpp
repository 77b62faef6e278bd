/*
 * Turns a stored watermark preset into the engine's mark. carregarPreset reads and converts the
 * record on any connection. marcaDoPreset does that read inside estudio.ler, then builds the mark
 * after the read returns, turning engine errors into 422.
 */
#include "presets/carregar_preset.hpp"

#include "presets/preset_json.hpp"
#include "presets/presets_repositorio.hpp"

namespace estudix::presets {

std::optional<http::Json> carregarPreset(banco::Conexao& conexao, std::int64_t id) {
  const auto preset = obterPreset(conexao, id);
  if (!preset) return std::nullopt;
  return paraJson(*preset);
}

std::shared_ptr<const imagem::Marca> marcaDoPreset(banco::Banco& estudio, std::int64_t id) {
  const auto registro = estudio.ler([&](banco::Conexao& c) { return carregarPreset(c, id); });
  if (!registro) throw http::ErroHttp(404, "Preset de marca d'água não encontrado.", "preset_nao_encontrado");
  try {
    return imagem::Marca::dePreset(*registro);
  } catch (const imagem::ErroImagem& erro) {
    throw http::ErroHttp(422, erro.what(), "preset_invalido");
  }
}

}  // namespace estudix::presets
