/**
 * The arithmetic of UiPaginacao, kept apart from the markup: how many pages, which page buttons
 * to show, and the counter text.
 */
import { contagem } from '@/utils/formatar'

export const RETICENCIAS = '…'

export function totalDePaginas(total, porPagina) {
  if (!(porPagina > 0)) return 1
  return Math.max(1, Math.ceil(total / porPagina))
}

/**
 * The page list: numbers and RETICENCIAS where pages are skipped. Compact lists are up to three
 * consecutive pages around the current one; full lists show every page up to 7, else the ends,
 * the neighbourhood of the current page and, near an end, the pages that reach it.
 */
export function listaDePaginas(totalPaginas, pagina, compacto = false) {
  const n = totalPaginas
  if (compacto) {
    const inicio = Math.max(1, Math.min(pagina - 1, n - 2))
    return Array.from({ length: Math.min(3, n) }, (_, i) => inicio + i)
  }
  if (n <= 7) return Array.from({ length: n }, (_, i) => i + 1)

  const escolhidas = new Set([1, n, pagina - 1, pagina, pagina + 1])
  if (pagina <= 3) [2, 3, 4].forEach((k) => escolhidas.add(k))
  if (pagina >= n - 2) [n - 3, n - 2, n - 1].forEach((k) => escolhidas.add(k))
  const ordenadas = [...escolhidas].filter((k) => k >= 1 && k <= n).sort((a, b) => a - b)

  const lista = []
  ordenadas.forEach((k, i) => {
    if (i > 0 && k - ordenadas[i - 1] > 1) lista.push(RETICENCIAS)
    lista.push(k)
  })
  return lista
}

/** Where "go to page k" lands: always a page that exists. */
export function paginaLimitada(k, totalPaginas) {
  return Math.min(Math.max(1, k), totalPaginas)
}

/**
 * Singular of a plural noun: one final "s" dropped, except that "-ns" plurals ("itens",
 * "imagens") end in "m" in the singular.
 */
export function singular(rotulo) {
  if (rotulo.endsWith('ns')) return `${rotulo.slice(0, -2)}m`
  return rotulo.endsWith('s') ? rotulo.slice(0, -1) : rotulo
}

export function textoContador(total, rotulo) {
  if (total === 0) return `Nenhum ${singular(rotulo)}`
  return contagem(total, singular(rotulo), rotulo)
}
