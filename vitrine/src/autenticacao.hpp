#pragma once
// The account a JSON API request speaks for, from its bearer token (401 `nao_autenticado` otherwise).

#include <httplib.h>

#include <string>

#include "contas.hpp"
#include "contexto.hpp"

namespace estudix::vitrine {

std::string tokenPortador(const httplib::Request& requisicao);

Conta exigirConta(ContextoVitrine& contexto, const httplib::Request& requisicao);

}  // namespace estudix::vitrine
