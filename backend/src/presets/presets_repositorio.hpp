#pragma once
// Storage of the watermark presets in the studio database; each function runs in the caller's transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comum/banco.hpp"
#include "presets/preset.hpp"

namespace estudix::presets {

// In creation order, the order the settings screen shows them.
std::vector<Preset> listarPresets(banco::Conexao& conexao);
std::optional<Preset> obterPreset(banco::Conexao& conexao, std::int64_t id);
std::int64_t inserirPreset(banco::Conexao& conexao, Preset& preset);
void atualizarPreset(banco::Conexao& conexao, const Preset& preset);
void excluirPreset(banco::Conexao& conexao, std::int64_t id);

}  // namespace estudix::presets
