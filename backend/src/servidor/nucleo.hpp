#pragma once
// The backend's long-lived services, built once at start in dependency order and handed to the modules
// that register routes.
#include "auth/cofre_credenciais.hpp"
#include "auth/contas.hpp"
#include "auth/servico_login.hpp"
#include "auth/sessoes.hpp"
#include "banco/bancos_estudio.hpp"
#include "comum/banco.hpp"
#include "comum/limite_tentativas.hpp"
#include "comum/registro.hpp"
#include "plataforma/http_plataforma.hpp"
#include "servidor/configuracao.hpp"

namespace estudix::backend {

struct Nucleo {
  explicit Nucleo(Configuracao config);

  Configuracao configuracao;
  Registro registro;
  banco::Banco bancoContas;
  RepositorioContas contas;
  LimiteTentativas limiteOffline;
  Sessoes sessoes;
  BancosEstudio bancosEstudio;
  HttpPlataforma plataforma;
  CofreCredenciais cofre;
  ServicoLogin login;
};

}  // namespace estudix::backend
