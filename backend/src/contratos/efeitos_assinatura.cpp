#include "contratos/efeitos_assinatura.hpp"

#include <cstdio>

#include "agenda/agendamentos_repositorio.hpp"
#include "comum/dinheiro.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "financeiro/lancamentos_automaticos.hpp"
#include "orcamentos/orcamentos_repositorio.hpp"

namespace estudix::contratos {

namespace {

// The contract's own appointment, else its quote's, else its session's.
std::optional<std::int64_t> agendamentoDoContrato(banco::Conexao& conexao, const Contrato& contrato) {
  if (contrato.agendamentoId) return contrato.agendamentoId;
  if (contrato.orcamentoId) {
    auto orcamento = orcamentos::obterOrcamento(conexao, *contrato.orcamentoId);
    if (orcamento && orcamento->agendamentoId) return orcamento->agendamentoId;
  }
  if (contrato.ensaioId) {
    auto ensaio = ensaios::obterEnsaio(conexao, *contrato.ensaioId);
    if (ensaio) return ensaio->agendamentoId;
  }
  return std::nullopt;
}

}  // namespace

void confirmarAgendamentoDoContrato(banco::Conexao& conexao, const Contrato& contrato) {
  if (auto id = agendamentoDoContrato(conexao, contrato)) agenda::confirmarAgendamento(conexao, *id);
}

void lancarPagamentosDoContrato(banco::Conexao& conexao, const Contrato& contrato, const std::string& dataAssinatura) {
  char numero[16];
  std::snprintf(numero, sizeof numero, "#%04lld", static_cast<long long>(contrato.numero));
  const Pagamento pagamento = pagamentoDe(contrato.valorTotalCentavos, contrato.sinalPercentual, contrato.parcelasRestante);
  financeiro::lancarAssinaturaContrato(
      conexao, financeiro::AssinaturaContrato{.contratoId = contrato.id,
                                              .clienteId = contrato.clienteId,
                                              .descricao = std::string("Contrato ") + numero + " · " + contrato.titulo,
                                              .dataAssinatura = dataAssinatura,
                                              .totalCentavos = contrato.valorTotalCentavos,
                                              .sinalCentavos = pagamento.sinal,
                                              .parcelas = static_cast<int>(pagamento.parcelas.size()),
                                              .categoriaEnsaio = contrato.categoria});
}

std::int64_t ensaiosFuturosSemContrato(banco::Conexao& conexao, const std::string& hoje) {
  // A signed contract covers a session by its own id or by its quote's: one lookup each, on the contracts'
  // session and quote indexes (one OR of the two would read every signed contract per session).
  auto comando = conexao.preparar(R"sql(
    SELECT COUNT(*) FROM ensaios AS e
    WHERE e.data_sessao >= ?1 AND e.status <> 'arquivado'
      AND NOT EXISTS (SELECT 1 FROM contratos AS k WHERE k.ensaio_id = e.id AND k.status = 'assinado')
      AND NOT EXISTS (SELECT 1 FROM contratos AS k WHERE e.orcamento_id IS NOT NULL
                        AND k.orcamento_id = e.orcamento_id AND k.status = 'assinado')
  )sql");
  comando.com(hoje);
  comando.proximaLinha();
  return comando.inteiro(0);
}

}  // namespace estudix::contratos
