// libvips is started once per process. The engine runs its own workers (one photo each), so libvips
// keeps a single thread per pipeline and no operation cache that would hold photos in memory.
#pragma once

#include <string>
#include <vips/vips8>

#include "imagem.hpp"

namespace estudix::imagem {

void iniciarVips();

// Turns a libvips failure while reading pixels into the engine's reason.
ErroImagem erroDeLeituraVips(const vips::VError& erro);

}  // namespace estudix::imagem
