#pragma once
// The account a JSON API request speaks for, from its bearer token (401 `nao_autenticado` otherwise).

#include <httplib.h>

#include <optional>
#include <string>
#include <string_view>

#include "contas/contas.hpp"
#include "servidor/contexto.hpp"

namespace estudix::vitrine {

std::string tokenPortador(const httplib::Request& requisicao);

Conta exigirConta(ContextoVitrine& contexto, const httplib::Request& requisicao);

// The account when the e-mail and password match. The password is verified even for an unknown e-mail
// (against a dummy hash) so that the reply time does not tell which addresses have accounts.
std::optional<Conta> conferirCredenciais(ContextoVitrine& contexto, std::string_view email, std::string_view senha);

}  // namespace estudix::vitrine
