#include "contratos/resumo_contratos.hpp"

#include "contratos/efeitos_assinatura.hpp"

namespace estudix::contratos {

ResumoContratos resumirContratos(banco::Conexao& conexao, const std::string& hoje) {
  // The WHERE keeps to the rows the counts can take, found on the status index: the contracts signed in
  // other months, each with its whole text, are never read.
  auto comando = conexao.preparar(R"sql(
    SELECT COUNT(*) FILTER (WHERE status = 'rascunho'),
           COUNT(*) FILTER (WHERE status = 'enviado'),
           COUNT(*) FILTER (WHERE status = 'assinado' AND substr(assinado_em, 1, 7) = substr(?1, 1, 7)),
           COALESCE(SUM(valor_total_centavos) FILTER (WHERE status = 'assinado' AND substr(assinado_em, 1, 7) = substr(?1, 1, 7)), 0)
    FROM contratos
    WHERE status IN ('rascunho', 'enviado')
       OR (status = 'assinado' AND assinado_em >= date(?1, 'start of month')
           AND assinado_em < date(?1, 'start of month', '+1 month'))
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
