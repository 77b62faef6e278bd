/*
 * Builds the start page's JSON from a single local clock reading, which gives the date text, the
 * year and the month used by every read. Each module's figures are fetched through a separate
 * estudio.ler call, then reshaped: cents become reais through reaisDeCentavos, lists become JSON
 * arrays, and the sales block keeps only selected fields.
 */
#include "inicio/resumo_inicio.hpp"

#include "agenda/agendamento_json.hpp"
#include "agenda/agendamentos_repositorio.hpp"
#include "agenda/data_hora_local.hpp"
#include "comum/dinheiro.hpp"
#include "comum/relogio.hpp"
#include "contratos/resumo_contratos.hpp"
#include "ensaios/ensaio_json.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "financeiro/lancamento_json.hpp"
#include "financeiro/resumo_financeiro.hpp"
#include "fotos/fotos_repositorio.hpp"
#include "orcamentos/resumo_orcamentos.hpp"
#include "pedidos/pedidos_repositorio.hpp"

namespace estudix::inicio {

using http::Json;

namespace {

// The sales block: the figures of the sales screen's month summary and the fields the page shows of each order.
Json vendas(const Json& resumoMes, const Json& recentes) {
  // Only six fields of each order are copied; p.at throws if any of them is missing, and so does
  // resumoMes.at below.
  Json lista = Json::array();
  for (const auto& p : recentes) {
    lista.push_back(Json{{"id", p.at("id")}, {"numero", p.at("numero")}, {"comprador_nome", p.at("comprador_nome")},
                         {"ensaio_titulo", p.at("ensaio_titulo")}, {"pago_em", p.at("pago_em")},
                         {"repasse", p.at("repasse")}});
  }
  return Json{{"qtd_pedidos", resumoMes.at("qtd_pedidos")}, {"fotos", resumoMes.at("fotos")},
              {"liquido", resumoMes.at("liquido")}, {"recentes", std::move(lista)}};
}

}  // namespace

http::Json resumoInicio(banco::Banco& estudio) {
  // One reading of the clock feeds every query, so "hoje", the year and the month all describe the
  // same instant even near midnight.
  const agenda::DataHoraLocal agora = agenda::agoraLocal();
  const std::string hoje = agora.textoData();
  const int ano = static_cast<int>(agora.data.year());
  // std::chrono::month only converts explicitly to unsigned, so it passes through unsigned before
  // int; for example, March gives 3.
  const int mes = static_cast<int>(static_cast<unsigned>(agora.data.month()));

  // Each ler is its own read, so figures from different modules may reflect slightly different
  // moments if data changes between calls.
  const auto agendaHoje = estudio.ler([&](banco::Conexao& c) { return agenda::resumir(c, agora); });
  const auto proximos = estudio.ler([&](banco::Conexao& c) { return agenda::proximosDias(c, agora, 7); });
  const auto financeiroMes = estudio.ler([&](banco::Conexao& c) { return financeiro::resumoDoMes(c, ano, mes); });
  const auto meses = estudio.ler([](banco::Conexao& c) { return financeiro::ultimosDozeMeses(c); });
  const Json orcamentos = estudio.ler([&](banco::Conexao& c) { return orcamentos::resumoOrcamentos(c, hoje); });
  const auto contratos = estudio.ler([&](banco::Conexao& c) { return contratos::resumirContratos(c, hoje); });
  const auto ensaios = estudio.ler([](banco::Conexao& c) { return ensaios::resumirEnsaios(c); });
  const auto semMarca = estudio.ler([](banco::Conexao& c) { return fotos::ensaiosComFotosSemMarca(c); });
  const auto andamento = estudio.ler([](banco::Conexao& c) { return ensaios::listarEmAndamento(c, kEnsaiosAndamento); });
  const auto vendasMes = estudio.ler([&](banco::Conexao& c) { return pedidos::resumoDoMes(c, ano, mes); });
  const auto recentes = estudio.ler([&](banco::Conexao& c) { return pedidos::recentesDoMes(c, ano, mes, kVendasRecentes); });

  Json listaProximos = Json::array();
  for (const auto& agendamento : proximos) listaProximos.push_back(agenda::paraJson(agendamento));
  Json listaAndamento = Json::array();
  for (const auto& ensaio : andamento) listaAndamento.push_back(ensaios::paraJson(ensaio));

  // The overdue figures appear twice, at the top level and inside "pendencias", and both copies
  // come from the same values.
  const auto& atrasado = financeiroMes.atrasado;
  // "proximo_hoje" is JSON null when no further session is left today; orcamentos.at throws if
  // "expirando_7_dias" is absent from the budgets summary.
  return Json{
      {"hoje", agendaHoje.hoje},
      {"proximo_hoje", agendaHoje.proximoHoje ? Json(*agendaHoje.proximoHoje) : Json(nullptr)},
      {"a_receber_mes", reaisDeCentavos(financeiroMes.aReceber)},
      {"recebido_mes", reaisDeCentavos(financeiroMes.recebido)},
      {"atrasado", reaisDeCentavos(atrasado.centavos)},
      {"atrasado_qtd", atrasado.quantidade},
      {"aguardando_entrega", ensaios.aguardandoEntrega},
      {"pendencias",
       {{"parcelas_atrasadas", atrasado.quantidade},
        {"valor_atrasado", reaisDeCentavos(atrasado.centavos)},
        {"sessoes_sem_fechar", agendaHoje.semFechar},
        {"contratos_aguardando_assinatura", contratos.aguardandoAssinatura},
        {"orcamentos_expirando", orcamentos.at("expirando_7_dias")},
        {"ensaios_aguardando_entrega", ensaios.aguardandoEntrega},
        {"ensaios_sem_marca", semMarca},
        {"sessoes_aguardando_confirmacao", agendaHoje.sessoesAguardandoConfirmacao}}},
      {"proximos", listaProximos},
      {"meses", financeiro::paraJson(meses)},
      {"ensaios_andamento", listaAndamento},
      {"vendas", vendas(vendasMes, recentes)},
  };
}

}  // namespace estudix::inicio
