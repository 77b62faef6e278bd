import { describe, expect, it } from 'vitest'
import { categorias, categoriasWeb, categoriasWebPorCategoria, nomeCurtoCategoria, statusEnsaio, tonsStatus } from './rotulos.js'
import { lerNumero } from '@/utils/numeros'

describe('lerNumero', () => {
  it.each([
    ['1.234,56', 1234.56],
    ['800', 800],
    ['25,5', 25.5],
    ['0', 0],
    [' 12,50 ', 12.5],
    ['-3,5', -3.5],
    ['12,5,1', null],
    ['abc', null],
    ['', null],
    ['   ', null],
    ['Infinity', null],
    [null, null],
  ])('%j reads %s', (texto, esperado) => {
    expect(lerNumero(texto)).toBe(esperado)
  })
})

describe('session vocabulary', () => {
  it('short category names drop "Ensaio "', () => {
    expect(Object.keys(categorias).map(nomeCurtoCategoria)).toEqual(['Studio', 'Externo', 'Evento'])
  })

  it('every status has a tone and every offered gallery type a label', () => {
    expect(Object.keys(tonsStatus)).toEqual(Object.keys(statusEnsaio))
    for (const tipos of Object.values(categoriasWebPorCategoria)) {
      for (const tipo of tipos) expect(categoriasWeb[tipo]).toBeTruthy()
    }
    expect(Object.keys(categoriasWebPorCategoria).sort()).toEqual(Object.keys(categorias).sort())
  })
})
