#pragma once
// The routes of the documents published for the client to answer online.
#include "servidor/nucleo.hpp"
#include "servidor/rotas.hpp"

namespace estudix::backend {

void registrarRotasDocumentosOnline(Rotas& rotas, Nucleo& nucleo);

}  // namespace estudix::backend
