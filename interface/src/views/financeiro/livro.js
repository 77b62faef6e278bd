/**
 * The month book on the page: which month is shown, which entries pass the filters, and their footer total.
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

/** Cancelled entries are listed only under the "Cancelado" filter. */
export function filtrarLancamentos(lancamentos, { tipo, status }) {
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

export function rotuloQuantidade(n) {
  return contagem(n, 'lançamento', 'lançamentos')
}

/** The overdue card's detail line. */
export function detalheAtrasados(quantidade) {
  if (!quantidade) return 'ninguém devendo'
  return `${contagem(quantidade, 'a receber vencido', 'a receber vencidos')} · cobrar`
}
