#pragma once
// The galleries' JSON API: publication by versions, file uploads and downloads, situations, sale values.

#include <httplib.h>

#include "servidor/contexto.hpp"

namespace estudix::vitrine {

void registrarRotasGalerias(httplib::Server& servidor, ContextoVitrine& contexto);

// Paths whose body is a file upload (streamed, up to kMaxBytesArquivo) or a manifest (up to 1 MiB): every
// other request keeps the small JSON body limit.
size_t limiteDoCorpo(const std::string& caminho);

}  // namespace estudix::vitrine
