#pragma once
// What the request handlers share: storage, log, attempt limits (sign-in and gallery codes), the galleries
// with their files, and the public address used in links.

#include <string>

#include "comum/banco.hpp"
#include "comum/registro.hpp"
#include "arquivos_guardados.hpp"
#include "galerias.hpp"
#include "limite_tentativas.hpp"
#include "pagamentos.hpp"
#include "pedidos.hpp"

namespace estudix::vitrine {

struct ContextoVitrine {
  banco::Banco& banco;
  Registro& registro;
  LimiteTentativas& limite;
  // Base of the links sent to people; fixed at start-up, never taken from a request's Host header.
  std::string urlPublica;
  // Verified when an e-mail has no account, so unknown e-mails cost as long as wrong passwords.
  std::string hashFicticio;
  Galerias& galerias;
  ArquivosGuardados& arquivos;
  Pedidos* pedidos = nullptr;
  // The payment provider; none while the platform takes no payments. `simulado` is the same object when it
  // is the simulated one, whose checkout pages are then served.
  ProvedorPagamento* pagamento = nullptr;
  ProvedorSimulado* simulado = nullptr;
};

}  // namespace estudix::vitrine
