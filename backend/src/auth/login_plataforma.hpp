#pragma once
// Asking the platform whether an e-mail and password are right, with every answer it can give spelled out:
// the login service decides what each one means for the studio on this computer.
#include <string>
#include <variant>

#include "auth/contas.hpp"
#include "plataforma/http_plataforma.hpp"

namespace estudix::backend {

struct LoginAceito {
  std::string tokenPlataforma;
  PerfilPlataforma perfil;
};
struct CredenciaisRecusadas {};
struct LoginBloqueado {
  std::string detail;  // the platform's own Portuguese text, when it gave one
};
// Connection refused, DNS, timeout or a server-side error: the only case that allows an offline sign-in.
struct PlataformaInacessivel {
  std::string motivo;
};
struct RespostaInesperada {
  std::string motivo;
};

using ResultadoLoginPlataforma =
    std::variant<LoginAceito, CredenciaisRecusadas, LoginBloqueado, PlataformaInacessivel, RespostaInesperada>;

ResultadoLoginPlataforma entrarNaPlataforma(const HttpPlataforma& plataforma, const std::string& email,
                                            const std::string& senha);

}  // namespace estudix::backend
