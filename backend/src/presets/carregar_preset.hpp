#pragma once
// A stored preset as the photo engine takes it, for every module that marks photos (batch processing, a
// session's photos).
#include <cstdint>
#include <memory>
#include <optional>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"
#include "imagem/imagem.hpp"

namespace estudix::presets {

// The preset's record as imagem::Marca::dePreset reads it, or none when no preset has this id. Runs on the
// caller's connection (inside or outside a transaction).
std::optional<http::Json> carregarPreset(banco::Conexao& conexao, std::int64_t id);

// The mark of preset `id`, ready to draw: reads the record, then loads the logo outside any transaction.
// Throws http::ErroHttp 404 (no such preset) or 422 (its logo is gone or unreadable), a fault of the whole
// request rather than of each photo.
std::shared_ptr<const imagem::Marca> marcaDoPreset(banco::Banco& estudio, std::int64_t id);

}  // namespace estudix::presets
