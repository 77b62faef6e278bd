/**
 * Geometry of the monthly revenue × expense chart, in the units of its 640 × 220 drawing: a plot from
 * x = 48 to 632 and from the baseline y = 192 up 180 units, a scale of four round steps, two bars per month.
 */

export const ESQUERDA = 48
export const LARGURA_PLOTAGEM = 584
export const BASE = 192
export const ALTURA = 180

const FORMATO_MIL = new Intl.NumberFormat('pt-BR', { maximumFractionDigits: 1 })
const MESES_CURTOS = ['jan', 'fev', 'mar', 'abr', 'mai', 'jun', 'jul', 'ago', 'set', 'out', 'nov', 'dez']

/** The scale step s: the first of 1, 2, 2,5, 5, 10 × a power of ten whose four steps reach the largest value. */
export function passoDaEscala(meses) {
  const maior = Math.max(1, ...meses.flatMap((m) => [Number(m.receita) || 0, Number(m.despesa) || 0]))
  const potencia = 10 ** Math.floor(Math.log10(maior))
  const passo = [1, 2, 2.5, 5, 10].map((f) => f * potencia).find((s) => 4 * s >= maior)
  return passo ?? 10 * potencia
}

export function rotuloEscala(valor) {
  return valor >= 1000 ? `${FORMATO_MIL.format(valor / 1000)}k` : String(Math.round(valor))
}

/** The five grid lines, from 0 up to the top of the scale. */
export function linhasDeGrade(passo) {
  return [0, 1, 2, 3, 4].map((i) => ({ valor: i * passo, y: alturaDe(i * passo, passo), rotulo: rotuloEscala(i * passo) }))
}

export function alturaDe(valor, passo) {
  return BASE - (valor / (4 * passo)) * ALTURA
}

export function colunas(quantidade) {
  const largura = LARGURA_PLOTAGEM / Math.max(1, quantidade)
  const barra = Math.min(16, Math.max(6, (largura - 10) / 2 - 1))
  return { largura, barra }
}

/** A bar from the baseline up to `topo` with both top corners rounded; null when under one unit high. */
export function caminhoBarra(x, topo, largura) {
  if (BASE - topo < 1) return null
  const r = Math.min(4, largura / 2, Math.max(0, BASE - topo))
  return (
    `M${x},${BASE} V${topo + r} Q${x},${topo} ${x + r},${topo} ` +
    `H${x + largura - r} Q${x + largura},${topo} ${x + largura},${topo + r} V${BASE} Z`
  )
}

/** The bars and label position of month `i`. */
export function geometriaDoMes(mes, i, quantidade, passo) {
  const { largura, barra } = colunas(quantidade)
  const centro = ESQUERDA + largura * i + largura / 2
  return {
    centro,
    inicio: ESQUERDA + largura * i,
    largura,
    receita: caminhoBarra(centro - barra - 1, alturaDe(Number(mes.receita) || 0, passo), barra),
    despesa: caminhoBarra(centro + 1, alturaDe(Number(mes.despesa) || 0, passo), barra),
  }
}

export function mesCurto(mes) {
  return MESES_CURTOS[Number(String(mes).slice(5, 7)) - 1] ?? ''
}
