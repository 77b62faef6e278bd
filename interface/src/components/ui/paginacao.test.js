import { describe, expect, it } from 'vitest'
import { listaDePaginas, textoContador, totalDePaginas } from './paginacao.js'

const lista = (n, p, compacto) => listaDePaginas(n, p, compacto).join(' ')

describe('listaDePaginas', () => {
  it.each([
    [20, 1, '1 2 3 4 … 20'],
    [20, 4, '1 … 3 4 5 … 20'],
    [20, 10, '1 … 9 10 11 … 20'],
    [20, 18, '1 … 17 18 19 20'],
    [20, 20, '1 … 17 18 19 20'],
    [8, 8, '1 … 5 6 7 8'],
    [7, 4, '1 2 3 4 5 6 7'],
    [1, 1, '1'],
    // a page already out of range is shown as is, never corrected
    [8, 12, '1 … 5 6 7 8'],
  ])('N=%i, p=%i gives %s', (n, p, esperado) => {
    expect(lista(n, p, false)).toBe(esperado)
  })

  it.each([
    [20, 1, '1 2 3'],
    [20, 20, '18 19 20'],
    [20, 7, '6 7 8'],
    [2, 1, '1 2'],
    [2, 2, '1 2'],
    [1, 1, '1'],
  ])('compact, N=%i, p=%i gives %s', (n, p, esperado) => {
    expect(lista(n, p, true)).toBe(esperado)
  })
})

describe('totalDePaginas', () => {
  it.each([
    [0, 20, 1],
    [20, 20, 1],
    [21, 20, 2],
    [5, 0, 1],
  ])('%i items at %i a page are %i pages', (total, porPagina, n) => {
    expect(totalDePaginas(total, porPagina)).toBe(n)
  })
})

describe('textoContador', () => {
  it.each([
    [0, 'clientes', 'Nenhum cliente'],
    [1, 'clientes', '1 cliente'],
    [2, 'clientes', '2 clientes'],
    [0, 'itens', 'Nenhum item'],
    [1, 'itens', '1 item'],
    [3, 'orçamentos', '3 orçamentos'],
  ])('%i %s reads %s', (total, rotulo, esperado) => {
    expect(textoContador(total, rotulo)).toBe(esperado)
  })
})
