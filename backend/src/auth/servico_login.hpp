#pragma once
// Signing in: the platform decides when it can be reached; only when it cannot does the password kept on
// this computer (Argon2id of the last one the platform accepted) let the photographer in, offline.
#include <string>

#include "auth/cofre_credenciais.hpp"
#include "auth/contas.hpp"
#include "auth/sessoes.hpp"
#include "banco/bancos_estudio.hpp"
#include "comum/limite_tentativas.hpp"
#include "comum/registro.hpp"
#include "plataforma/http_plataforma.hpp"

namespace estudix::backend {

struct LoginConcedido {
  std::string token;
  ModoLogin modo;
};

class ServicoLogin {
 public:
  // `limiteOffline` counts the passwords checked here, with no platform to count them.
  ServicoLogin(const HttpPlataforma& plataforma, RepositorioContas& contas, LimiteTentativas& limiteOffline,
               Sessoes& sessoes, CofreCredenciais& cofre, BancosEstudio& bancos, Registro& registro)
      : plataforma_(plataforma), contas_(contas), limiteOffline_(limiteOffline), sessoes_(sessoes), cofre_(cofre),
        bancos_(bancos), registro_(registro) {}

  // Throws http::ErroHttp with the Portuguese text the login screen shows.
  LoginConcedido entrar(const std::string& email, const std::string& senha);

 private:
  LoginConcedido entrarOffline(const std::string& email, const std::string& senha);
  void esquecerSenhaRecusada(const std::string& email, const std::string& senha);

  const HttpPlataforma& plataforma_;
  RepositorioContas& contas_;
  LimiteTentativas& limiteOffline_;
  Sessoes& sessoes_;
  CofreCredenciais& cofre_;
  BancosEstudio& bancos_;
  Registro& registro_;
};

}  // namespace estudix::backend
