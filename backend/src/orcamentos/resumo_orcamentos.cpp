#include "orcamentos/resumo_orcamentos.hpp"

#include <cmath>

#include "comum/dinheiro.hpp"

namespace estudix::orcamentos {

http::Json resumoOrcamentos(banco::Conexao& conexao, const std::string& hoje) {
  // A sent quote past its validity is no longer awaiting an answer: it shows as expired. The WHERE keeps to
  // the rows the counts can take (this month is within the last 90 days), each term a search on a status index,
  // so the quotes expired or decided long ago are never read.
  auto comando = conexao.preparar(R"sql(
    SELECT
      COUNT(*) FILTER (WHERE status = 'enviado' AND (valido_ate IS NULL OR valido_ate >= ?1)),
      COALESCE(SUM(total_centavos) FILTER (WHERE status = 'enviado' AND (valido_ate IS NULL OR valido_ate >= ?1)), 0),
      COUNT(*) FILTER (WHERE status = 'aceito' AND substr(aceito_em, 1, 7) = substr(?1, 1, 7)),
      COALESCE(SUM(total_centavos) FILTER (WHERE status = 'aceito' AND substr(aceito_em, 1, 7) = substr(?1, 1, 7)), 0),
      COUNT(*) FILTER (WHERE status = 'aceito' AND substr(aceito_em, 1, 10) > date(?1, '-90 days')),
      COUNT(*) FILTER (WHERE status = 'recusado' AND substr(recusado_em, 1, 10) > date(?1, '-90 days')),
      COUNT(*) FILTER (WHERE status = 'enviado' AND valido_ate BETWEEN ?1 AND date(?1, '+7 days'))
    FROM orcamentos
    WHERE (status = 'enviado' AND valido_ate IS NULL) OR (status = 'enviado' AND valido_ate >= ?1)
       OR (status = 'aceito' AND aceito_em > date(?1, '-90 days'))
       OR (status = 'recusado' AND recusado_em > date(?1, '-90 days'))
  )sql");
  comando.com(hoje);
  comando.proximaLinha();
  const std::int64_t aceitos90 = comando.inteiro(4);
  const std::int64_t decididos90 = aceitos90 + comando.inteiro(5);
  return http::Json{
      {"em_aberto", comando.inteiro(0)},
      {"valor_em_aberto", reaisDeCentavos(comando.inteiro(1))},
      {"aceitos_mes", comando.inteiro(2)},
      {"valor_aceitos_mes", reaisDeCentavos(comando.inteiro(3))},
      {"taxa_aceite", decididos90 == 0 ? http::Json()
                                       : http::Json(std::llround(100.0 * static_cast<double>(aceitos90) /
                                                                 static_cast<double>(decididos90)))},
      {"expirando_7_dias", comando.inteiro(6)},
  };
}

}  // namespace estudix::orcamentos
