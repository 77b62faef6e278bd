import { describe, it, expect } from 'vitest'
import { caminhoBarra, colunas, geometriaDoMes, linhasDeGrade, passoDaEscala, rotuloEscala } from './escalaGrafico'

const meses = (...valores) => valores.map((receita, i) => ({ mes: `2026-${String(i + 1).padStart(2, '0')}`, receita, despesa: 0 }))

describe('monthly chart geometry', () => {
  it.each([
    [3200, 1000, ['0', '1k', '2k', '3k', '4k']],
    [900, 250, ['0', '250', '500', '750', '1k']],
    [5500, 2000, ['0', '2k', '4k', '6k', '8k']],
    [0, 1, ['0', '1', '2', '3', '4']],
  ])('a largest value of %d gets steps of %d', (maior, passo, rotulos) => {
    expect(passoDaEscala(meses(maior))).toBe(passo)
    expect(linhasDeGrade(passo).map((linha) => linha.rotulo)).toEqual(rotulos)
  })

  it('writes thousands with one decimal at most', () => {
    expect([1500, 1234, 12500, 999.6].map(rotuloEscala)).toEqual(['1,5k', '1,2k', '12,5k', '1000'])
  })

  it('draws twelve columns of 48.67 units with 16-unit bars and skips a zero bar', () => {
    const { largura, barra } = colunas(12)
    expect(largura).toBeCloseTo(48.67, 2)
    expect(barra).toBe(16)
    const doze = meses(0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 400)
    const primeiro = geometriaDoMes(doze[0], 0, 12, passoDaEscala(doze))
    expect(primeiro.receita).toBeNull()
    const ultimo = geometriaDoMes(doze[11], 11, 12, passoDaEscala(doze))
    // The tallest bar reaches the top of the scale (y = 12), starting 17 units left of the column's centre.
    expect(ultimo.receita).toMatch(/^M\d+(\.\d+)?,192 V16 /)
    expect(ultimo.receita.startsWith(`M${48 + largura * 11 + largura / 2 - 17},192`)).toBe(true)
    expect(caminhoBarra(10, 191.5, 16)).toBeNull()
  })
})
