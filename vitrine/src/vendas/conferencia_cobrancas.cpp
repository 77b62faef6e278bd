#include "vendas/conferencia_cobrancas.hpp"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "comum/relogio.hpp"
#include "vendas/aviso_pagamento.hpp"

namespace estudix::vitrine {

namespace {

// A charge is paid within its order's hour or not at all; six hours leave room for a provider's late notice.
// A pass reads a bounded batch, newest first, so a burst of abandoned checkouts cannot hide a fresh approval.
constexpr std::int64_t kJanelaSegundos = 6 * 60 * 60;
constexpr int kLote = 500;

}  // namespace

int ConferenciaCobrancas::conferir(std::int64_t agora) {
  auto cobrancas = banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(
        "SELECT cobranca FROM pedidos WHERE criado_em >= ? AND cobranca IS NOT NULL "
        "AND (status IN ('aguardando', 'expirado') OR (status = 'estornado' AND motivo_estorno IS NOT NULL)) "
        "ORDER BY criado_em DESC LIMIT ?");
    consulta.com(agora - kJanelaSegundos, kLote);
    std::vector<std::string> lista;
    while (consulta.proximaLinha()) lista.push_back(consulta.texto(0));
    return lista;
  });
  int alterados = 0;
  for (const auto& cobranca : cobrancas) {
    try {
      if (aplicarAvisoPagamento(pedidos_, provedor_, registro_, cobranca, agora).alterado) ++alterados;
    } catch (const std::exception& erro) {
      // One charge the provider or the database could not settle now is tried again on the next pass.
      registro_.erro("conferência da cobrança " + cobranca + ": " + erro.what());
    }
  }
  return alterados;
}

std::jthread ConferenciaCobrancas::iniciar(std::chrono::seconds intervalo) {
  return std::jthread([this, intervalo](std::stop_token parar) {
    std::mutex mutex;
    std::condition_variable_any acordar;
    std::unique_lock trava(mutex);
    while (!acordar.wait_for(trava, parar, intervalo, [] { return false; })) {
      if (parar.stop_requested()) break;
      const int alterados = conferir(segundosDesdeEpoca());
      if (alterados > 0) registro_.info("conferência de cobranças: " + std::to_string(alterados) + " pedido(s) acertado(s)");
    }
  });
}

}  // namespace estudix::vitrine
