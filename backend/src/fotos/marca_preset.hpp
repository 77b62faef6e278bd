#pragma once
// A stored watermark preset as the engine's mark.
#include <cstdint>
#include <memory>

#include "comum/banco.hpp"
#include "imagem/imagem.hpp"

namespace estudix::fotos {

// 404 http::ErroHttp when there is no such preset; 422 when the engine cannot use it (a logo gone).
std::shared_ptr<const imagem::Marca> marcaDoPreset(banco::Conexao& conexao, std::int64_t presetId);

}  // namespace estudix::fotos
