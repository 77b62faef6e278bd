/**
 * The month book on the page: which month is shown, which entries pass the filters, and their footer total.
 * The month lists what is due in it and what was paid in it (its cash), so every card's figure is the sum of
 * rows the same screen can show: each card names the set of rows it sums (`CONJUNTOS`).
 */
import { contagem } from '@/utils/formatar'

const NOME_MES = new Intl.DateTimeFormat('pt-BR', { month: 'long', year: 'numeric' })

/** "Dezembro de 2025": the long month name and year, first letter upper-cased. */
export function rotuloMes({ ano, mes }) {
  const texto = NOME_MES.format(new Date(ano, mes - 1, 1))
  return texto.charAt(0).toUpperCase() + texto.slice(1)
}

/** The month `passo` months away, crossing years. */
export function mesVizinho({ ano, mes }, passo) {
  const indice = ano * 12 + (mes - 1) + passo
  return { ano: Math.floor(indice / 12), mes: (indice % 12) + 1 }
}

export function mesDeHoje(hoje = new Date()) {
  return { ano: hoje.getFullYear(), mes: hoje.getMonth() + 1 }
}

const doMes = (data, { ano, mes }) => !!data && data.slice(0, 7) === `${ano}-${String(mes).padStart(2, '0')}`
const pendenteDoMes = (tipo) => (l, mes) => l.tipo === tipo && l.status === 'pendente' && doMes(l.vencimento, mes)
const pagoNoMes = (tipo) => (l, mes) => (!tipo || l.tipo === tipo) && l.status === 'pago' && doMes(l.pago_em, mes)

/** The rows behind each figure of the month's summary, as the backend sums them. */
export const CONJUNTOS = {
  a_receber: { rotulo: 'A receber no mês', soma: 'pendentes que vencem no mês', incluir: pendenteDoMes('receber') },
  recebido: { rotulo: 'Recebido no mês', soma: 'recebimentos com data de pagamento no mês', incluir: pagoNoMes('receber') },
  a_pagar: { rotulo: 'A pagar no mês', soma: 'despesas pendentes que vencem no mês', incluir: pendenteDoMes('pagar'), saidas: true },
  pago: { rotulo: 'Pago no mês', soma: 'despesas com data de pagamento no mês', incluir: pagoNoMes('pagar'), saidas: true },
  caixa: { rotulo: 'Saldo do mês', soma: 'recebido − pago, pela data de pagamento', incluir: pagoNoMes(null) },
  atrasado: { rotulo: 'Atrasados', soma: 'a receber vencidos deste mês', incluir: (l) => l.tipo === 'receber' && l.status_efetivo === 'atrasado' },
}

/** True when the entry is listed only because it was paid in the month (its due date is in another). */
export function pagoForaDoVencimento(l, mes) {
  return l.status === 'pago' && doMes(l.pago_em, mes) && !doMes(l.vencimento, mes)
}

/**
 * A card's set (`conjunto`, with the month shown) replaces the type and status filters; without one,
 * cancelled entries are listed only under the "Cancelado" filter.
 */
export function filtrarLancamentos(lancamentos, { tipo, status, conjunto = null, mes = null }) {
  if (conjunto) return lancamentos.filter((l) => CONJUNTOS[conjunto].incluir(l, mes))
  return lancamentos.filter((l) => {
    if (tipo && l.tipo !== tipo) return false
    if (status) return l.status_efetivo === status
    return l.status !== 'cancelado'
  })
}

/** Receivables added, payables subtracted; summed in whole cents so 0,30 − 0,10 − 0,20 is exactly 0. */
export function somaDoLivro(lancamentos) {
  const centavos = lancamentos.reduce(
    (total, l) => total + (l.tipo === 'receber' ? 1 : -1) * Math.round(Number(l.valor) * 100),
    0,
  )
  return centavos / 100
}

/** The footer's total: what the card shows for a card's set (spending as a positive amount), else the book's sum. */
export function somaDoRodape(lancamentos, conjunto) {
  const soma = somaDoLivro(lancamentos)
  return conjunto && CONJUNTOS[conjunto].saidas ? -soma : soma
}

/** What the footer's total adds up. */
export function rotuloSoma(conjunto) {
  return conjunto ? `Soma: ${CONJUNTOS[conjunto].soma}` : 'Soma dos listados: a receber − a pagar'
}

export function rotuloQuantidade(n) {
  return contagem(n, 'lançamento', 'lançamentos')
}

/** The overdue card's detail line. */
export function detalheAtrasados(quantidade) {
  if (!quantidade) return 'ninguém devendo'
  return `${contagem(quantidade, 'a receber vencido', 'a receber vencidos')} · cobrar`
}
