#include "banco/bancos_estudio.hpp"

#include <string>

#include "banco/migracoes.hpp"
#include "comum/pasta_dados.hpp"

namespace estudix::backend {

BancosEstudio::BancosEstudio(std::filesystem::path pastaContas) : pastaContas_(std::move(pastaContas)) {}

std::filesystem::path BancosEstudio::pastaDaConta(std::int64_t contaId) const {
  // The folder is named by our own integer id, never by text that came from the network.
  auto pasta = pastaContas_ / std::to_string(contaId);
  criarPastaPrivada(pasta);
  return pasta;
}

banco::Banco& BancosEstudio::daConta(std::int64_t contaId) {
  std::lock_guard trava(mutex_);
  auto& banco = abertos_[contaId];
  if (!banco) banco = std::make_unique<banco::Banco>(pastaDaConta(contaId) / "estudix.db", migracoesEstudio());
  return *banco;
}

}  // namespace estudix::backend
