/*
 * Rewrites and reads the buyer fields of one account's orders. Anonymising updates and collects
 * the affected ids in a single transaction. The lookup is a plain read.
 */
#include "privacidade/compradores.hpp"

namespace estudix::vitrine {

std::vector<std::int64_t> anonimizarComprador(banco::Banco& banco, std::int64_t contaId, const std::string& email) {
  // Without this check, an empty e-mail would match every order already anonymised, since those
  // keep an empty comprador_email.
  if (email.empty()) return {};
  return banco.transacao([&](banco::Conexao& conexao) {
    auto comando = conexao.preparar(
        "UPDATE pedidos SET comprador_nome = ?, comprador_email = '', comprador_whatsapp = NULL "
        "WHERE conta_id = ? AND lower(comprador_email) = lower(?) RETURNING id");
    comando.com(std::string(kCompradorRemovido), contaId, email);
    std::vector<std::int64_t> ids;
    while (comando.proximaLinha()) ids.push_back(comando.inteiro(0));
    return ids;
  });
}

std::string emailDoPedido(banco::Banco& banco, std::int64_t contaId, std::int64_t pedidoId) {
  return banco.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar("SELECT comprador_email FROM pedidos WHERE conta_id = ? AND id = ?");
    consulta.com(contaId, pedidoId);
    return consulta.proximaLinha() ? consulta.texto(0) : std::string();
  });
}

}  // namespace estudix::vitrine
