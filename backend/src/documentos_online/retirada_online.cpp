/*
 * Withdraws a document's online link that is still `publicado` on the caller's connection and
 * flags it for the platform; links in any other state are left as they are.
 */
#include "documentos_online/retirada_online.hpp"

namespace estudix::documentos_online {

void retirarAoDecidirNoComputador(banco::Conexao& conexao, std::string_view tipo, std::int64_t documentoId) {
  conexao
      .preparar("UPDATE documentos_online SET status = 'retirado', retirar_pendente = 1 "
                "WHERE tipo = ? AND documento_id = ? AND status = 'publicado'")
      .com(tipo, documentoId)
      .executar();
}

}  // namespace estudix::documentos_online
