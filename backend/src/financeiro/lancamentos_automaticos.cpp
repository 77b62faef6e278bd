/*
 * Books the entries that other modules cause: a signed contract, a paid online order and its
 * refund. Each booking first checks its arguments through exigir, which throws
 * std::invalid_argument, and only then touches the database. Repository lookups make a booking
 * happen once: a contract with entries, or an order with an entry, is not booked again. New
 * entries are built as Lancamento values and stored with inserirLancamento; a refund edits the
 * stored entry with gravarLancamento.
 */
#include "financeiro/lancamentos_automaticos.hpp"

#include <algorithm>
#include <stdexcept>

#include "comum/data_iso.hpp"
#include "comum/dinheiro.hpp"
#include "ensaios/ensaio.hpp"
#include "financeiro/categorias.hpp"
#include "financeiro/lancamentos_repositorio.hpp"

namespace estudix::financeiro {

namespace {

void exigir(bool condicao, const char* problema) {
  if (!condicao) throw std::invalid_argument(problema);
}

void exigirCategoriaEnsaio(const std::optional<std::string>& categoria) {
  // An absent categoriaEnsaio passes; a present one must be known to the ensaios module.
  exigir(!categoria || ensaios::categoriaConhecida(*categoria), "categoria de ensaio desconhecida");
}

}  // namespace

std::vector<std::int64_t> lancarAssinaturaContrato(banco::Conexao& conexao, const AssinaturaContrato& a) {
  exigir(dataIsoValida(a.dataAssinatura), "data de assinatura inválida");
  exigir(!a.descricao.empty(), "descrição vazia");
  exigir(a.sinalCentavos >= 0 && a.sinalCentavos <= a.totalCentavos, "sinal fora do total");
  exigirCategoriaEnsaio(a.categoriaEnsaio);
  const std::int64_t saldo = a.totalCentavos - a.sinalCentavos;
  // At least one instalment is needed only when something is left after the deposit.
  exigir(saldo == 0 || a.parcelas >= 1, "saldo sem parcelas");

  std::vector<std::int64_t> ids;
  // Checks run before this lookup, so bad arguments still throw for a contract already booked.
  if (contratoTemLancamentos(conexao, a.contratoId)) return ids;

  // Fields shared by the deposit and every instalment.
  Lancamento base;
  base.tipo = "receber";
  base.clienteId = a.clienteId;
  base.contratoId = a.contratoId;
  base.origem = "contrato";
  base.categoriaEnsaio = a.categoriaEnsaio;

  if (a.sinalCentavos > 0) {
    Lancamento sinal = base;
    sinal.descricao = "Sinal · " + a.descricao;
    sinal.valorCentavos = a.sinalCentavos;
    sinal.vencimento = a.dataAssinatura;
    sinal.categoriaId = categoriaPorChave(conexao, kCategoriaSinal);
    ids.push_back(inserirLancamento(conexao, sinal));
  }
  if (saldo > 0) {
    // The instalment count is capped at the cents left: a balance of 2 cents asked in 3
    // instalments books 2, and parcelaTotal records 2.
    const int parcelas = static_cast<int>(std::min<std::int64_t>(a.parcelas, saldo));
    const auto valores = dividirCentavos(saldo, parcelas);
    const std::int64_t categoria = categoriaPorChave(conexao, kCategoriaParcela);
    for (int i = 0; i < parcelas; ++i) {
      Lancamento parcela = base;
      parcela.descricao = "Parcela · " + a.descricao;
      parcela.valorCentavos = valores[static_cast<std::size_t>(i)];
      // Instalment i + 1 is due i + 1 months after the signature.
      parcela.vencimento = somarMeses(a.dataAssinatura, i + 1);
      parcela.categoriaId = categoria;
      parcela.parcelaNumero = i + 1;
      parcela.parcelaTotal = parcelas;
      ids.push_back(inserirLancamento(conexao, parcela));
    }
  }
  return ids;
}

std::optional<std::int64_t> lancarVendaOnline(banco::Conexao& conexao, const VendaOnline& venda) {
  exigir(!venda.pedidoPlataforma.empty(), "pedido sem identificador");
  exigir(venda.repasseCentavos >= 0, "repasse negativo");
  // Keeping the first 10 characters turns a date-time into its date, which is then checked.
  const std::string pagoEm = venda.pagoEm.substr(0, 10);
  exigir(dataIsoValida(pagoEm), "data de pagamento inválida");
  exigirCategoriaEnsaio(venda.categoriaEnsaio);

  // An order booked before answers its id before the zero check, so a repeat never books anything.
  if (auto existente = lancamentoDoPedido(conexao, venda.pedidoPlataforma)) return existente->id;
  if (venda.repasseCentavos == 0) return std::nullopt;

  Lancamento l;
  l.tipo = "receber";
  l.descricao = "Venda na vitrine · pedido #" + venda.numero;
  l.valorCentavos = venda.repasseCentavos;
  l.vencimento = pagoEm;
  l.categoriaId = categoriaPorChave(conexao, kCategoriaVendaVitrine);
  l.clienteId = venda.clienteId;
  l.observacoes = venda.observacoes;
  // The entry is booked already paid, on the day it was paid; formaPagamento is left empty.
  l.status = "pago";
  l.pagoEm = pagoEm;
  l.origem = "vitrine";
  l.pedidoPlataforma = venda.pedidoPlataforma;
  l.categoriaEnsaio = venda.categoriaEnsaio;
  return inserirLancamento(conexao, l);
}

bool estornarVendaOnline(banco::Conexao& conexao, std::string_view pedidoPlataforma) {
  auto lancamento = lancamentoDoPedido(conexao, pedidoPlataforma);
  if (!lancamento) return false;
  // The entry is cancelled whatever its current status, and gravarLancamento keeps origem and
  // pedido untouched.
  lancamento->status = "cancelado";
  gravarLancamento(conexao, *lancamento);
  return true;
}

}  // namespace estudix::financeiro
