#pragma once
// Settling charges whose payment notice never arrived. A notice is one HTTP post from the provider; a process
// killed between the approval and the post, or a post that failed, would otherwise leave an approved charge
// on an order that then expires. Every process runs this check on its own timer: it asks the provider for
// the state of the recent charges still open (or refunded by the platform itself) and applies it through the
// same function as a notice, which is safe to call any number of times from any number of processes.
#include <chrono>
#include <cstdint>
#include <thread>

#include "banco/banco.hpp"
#include "comum/registro.hpp"
#include "vendas/pagamentos.hpp"
#include "vendas/pedidos.hpp"

namespace estudix::vitrine {

class ConferenciaCobrancas {
 public:
  ConferenciaCobrancas(banco::Banco& banco, Pedidos& pedidos, ProvedorPagamento& provedor, Registro& registro)
      : banco_(banco), pedidos_(pedidos), provedor_(provedor), registro_(registro) {}

  // One pass over the recent charges that may still move; how many orders it changed.
  int conferir(std::int64_t agora);

  // Runs a pass every `intervalo` on a thread of its own, until the returned thread is destroyed.
  std::jthread iniciar(std::chrono::seconds intervalo);

 private:
  banco::Banco& banco_;
  Pedidos& pedidos_;
  ProvedorPagamento& provedor_;
  Registro& registro_;
};

}  // namespace estudix::vitrine
