/*
 * Loads one preset row as a JSON object built by SQLite's `json_object` and hands it to
 * `imagem::Marca::dePreset`. A missing row or table becomes a 404, and an engine error becomes a
 * 422 carrying the engine's message.
 */
#include "fotos/marca_preset.hpp"

#include "comum/http_json.hpp"

namespace estudix::fotos {

std::shared_ptr<const imagem::Marca> marcaDoPreset(banco::Conexao& conexao, std::int64_t presetId) {
  std::string registro;
  try {
    auto comando = conexao.preparar(
        "SELECT json_object('tipo', tipo, 'texto', texto, 'tamanho', tamanho, 'cor', cor, 'opacidade', opacidade,"
        " 'imagem_path', imagem_path, 'escala', escala, 'posicao', posicao, 'margem', margem)"
        " FROM presets WHERE id = ?");
    comando.com(presetId);
    // With no row, `registro` stays empty.
    if (comando.proximaLinha()) registro = comando.texto(0);
  } catch (const banco::ErroBanco&) {
    // No preset table yet on this database: no preset either.
  }
  // The empty text covers both a missing row and a database error from the query.
  if (registro.empty()) throw http::ErroHttp(404, "Preset não encontrado", "preset_nao_encontrado");
  try {
    // `json_object` yields the preset as JSON text, so it is parsed before the engine reads it.
    return imagem::Marca::dePreset(http::Json::parse(registro));
  } catch (const imagem::ErroImagem& erro) {
    throw http::ErroHttp(422, erro.what(), "preset_invalido");
  }
}

}  // namespace estudix::fotos
