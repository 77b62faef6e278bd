import { describe, it, expect } from 'vitest'
import { detalheAtrasados, filtrarLancamentos, mesVizinho, rotuloMes, rotuloQuantidade, somaDoLivro } from './livro'

const l = (id, tipo, valor, status = 'pendente', status_efetivo = status) => ({ id, tipo, valor, status, status_efetivo })

describe('month book', () => {
  it('moves across years and names the month with a capital', () => {
    expect(mesVizinho({ ano: 2026, mes: 1 }, -1)).toEqual({ ano: 2025, mes: 12 })
    expect(mesVizinho({ ano: 2025, mes: 12 }, 1)).toEqual({ ano: 2026, mes: 1 })
    expect(rotuloMes({ ano: 2025, mes: 12 })).toBe('Dezembro de 2025')
    expect(rotuloMes({ ano: 2024, mes: 3 })).toBe('Março de 2024')
  })

  it('lists cancelled entries only under their own filter', () => {
    const livro = [l(1, 'receber', 10), l(2, 'pagar', 5, 'cancelado'), l(3, 'receber', 7, 'pendente', 'atrasado')]
    const ids = (filtro) => filtrarLancamentos(livro, filtro).map((x) => x.id)
    expect(ids({ tipo: null, status: null })).toEqual([1, 3])
    expect(ids({ tipo: null, status: 'cancelado' })).toEqual([2])
    expect(ids({ tipo: 'receber', status: 'atrasado' })).toEqual([3])
    expect(ids({ tipo: 'pagar', status: null })).toEqual([])
    expect(ids({ tipo: 'receber', status: 'pendente' })).toEqual([1])
  })

  it.each([
    [[l(1, 'receber', 100), l(2, 'pagar', 30)], 70],
    [[l(2, 'pagar', 30)], -30],
    [[l(1, 'receber', 0.3), l(2, 'pagar', 0.1), l(3, 'pagar', 0.2)], 0],
    [[l(1, 'receber', 1500.5), l(2, 'receber', 0.07)], 1500.57],
  ])('sums receivables minus payables in whole cents (%#)', (lancamentos, esperado) => {
    expect(somaDoLivro(lancamentos)).toBe(esperado)
  })

  it('writes counts and the overdue detail in singular and plural', () => {
    expect([0, 1, 2].map(rotuloQuantidade)).toEqual(['0 lançamentos', '1 lançamento', '2 lançamentos'])
    expect([0, 1, 2].map(detalheAtrasados)).toEqual([
      'ninguém devendo',
      '1 a receber vencido · cobrar',
      '2 a receber vencidos · cobrar',
    ])
  })
})
