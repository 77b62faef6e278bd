#pragma once
// What the request handlers share: storage, log, attempt limits (sign-in and gallery codes), the galleries
// with their files, and the public address used in links.

#include <optional>
#include <string>

#include "banco/banco.hpp"
#include "comum/registro.hpp"
#include "armazenamento/armazenamento.hpp"
#include "contas/limite_tentativas.hpp"
#include "galerias/galerias.hpp"
#include "servidor/caixa_de_saida.hpp"
#include "vendas/pagamentos.hpp"
#include "vendas/pedidos.hpp"

namespace estudix::vitrine {

struct ContextoVitrine {
  banco::Banco& banco;
  Registro& registro;
  LimiteTentativas& limite;
  // Reset-link requests: they write to the database and the log, so they are counted too.
  LimiteTentativas& limiteRecuperacao;
  // Access codes of delivery galleries (see acesso_entrega.hpp).
  LimiteTentativas& limiteCodigos;
  // Base of the links sent to people; fixed at start-up, never taken from a request's Host header.
  std::string urlPublica;
  // Verified when an e-mail has no account, so unknown e-mails cost as long as wrong passwords.
  std::string hashFicticio;
  // The reverse proxy whose X-Forwarded-For is believed (see endereco_cliente.hpp); none by default.
  std::optional<std::string> proxyConfiavel;
  Galerias& galerias;
  // The photo files (the local folder today; see armazenamento.hpp).
  Armazenamento& arquivos;
  Pedidos* pedidos = nullptr;
  // The payment provider; none while the platform takes no payments. `simulado` is the same object when it
  // is the simulated one, whose checkout pages are then served.
  ProvedorPagamento* pagamento = nullptr;
  ProvedorSimulado* simulado = nullptr;
  // Woken after a confirm to remove the files the replaced version left unused; none in tools without a server.
  class LimpezaArquivos* limpeza = nullptr;
  // Where the messages for people go (links among them); none in tools without a server.
  const CaixaDeSaida* caixaDeSaida = nullptr;
};

}  // namespace estudix::vitrine
