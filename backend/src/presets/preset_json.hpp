#pragma once
// Presets as they cross the API, checked against the ranges the settings dialog offers. A partial update is
// the stored record with the sent fields laid over it, read again whole, so both paths keep the same rules.
#include "comum/http_json.hpp"
#include "presets/preset.hpp"

namespace estudix::presets {

// POST /presets/: `nome`, `tipo`, and `texto` (text) or `imagem_path` (logo) are required; the other fields
// take the dialog's defaults. The fields of the other type are dropped.
Preset lerPreset(const http::Json& corpo);
// PATCH /presets/{id}.
Preset aplicarAlteracao(const Preset& atual, const http::Json& corpo);

http::Json paraJson(const Preset& preset);

}  // namespace estudix::presets
