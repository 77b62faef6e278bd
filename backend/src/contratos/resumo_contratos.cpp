#include "contratos/resumo_contratos.hpp"

#include "contratos/efeitos_assinatura.hpp"

namespace estudix::contratos {

ResumoContratos resumirContratos(banco::Conexao& conexao, const std::string& hoje) {
  auto comando = conexao.preparar(R"sql(
    SELECT COUNT(*) FILTER (WHERE status = 'rascunho'),
           COUNT(*) FILTER (WHERE status = 'enviado'),
           COUNT(*) FILTER (WHERE status = 'assinado' AND substr(assinado_em, 1, 7) = substr(?1, 1, 7)),
           COALESCE(SUM(valor_total_centavos) FILTER (WHERE status = 'assinado' AND substr(assinado_em, 1, 7) = substr(?1, 1, 7)), 0)
    FROM contratos
  )sql");
  comando.com(hoje);
  comando.proximaLinha();
  return ResumoContratos{.rascunhos = comando.inteiro(0),
                         .aguardandoAssinatura = comando.inteiro(1),
                         .assinadosMes = comando.inteiro(2),
                         .valorAssinadosMesCentavos = comando.inteiro(3),
                         .eventosSemContrato = ensaiosFuturosSemContrato(conexao, hoje)};
}

}  // namespace estudix::contratos
