import { describe, expect, it } from 'vitest'
import { dinheiroParaTexto, lerDinheiro, lerNumero, MENSAGENS_DINHEIRO, regraDinheiro } from './numeros.js'

describe('lerNumero', () => {
  it.each([
    ['800.00', 800],
    ['49.9', 49.9],
    ['49.90', 49.9],
    ['1.500', 1500],
    ['1.500,50', 1500.5],
    ['1.234.567,89', 1234567.89],
    ['1.234,56', 1234.56],
    ['800', 800],
    ['25,5', 25.5],
    [',5', 0.5],
    ['0', 0],
    [' 12,50 ', 12.5],
    ['-3,5', -3.5],
    ['0,125', 0.125],
    ['1e3', null],
    ['0x10', null],
    ['1.5000', null],
    ['12.5.1', null],
    ['1.50,00', null],
    ['12,5,1', null],
    ['R$ 10', null],
    ['abc', null],
    ['', null],
    ['   ', null],
    ['Infinity', null],
    [null, null],
  ])('%j reads %s', (texto, esperado) => {
    expect(lerNumero(texto)).toBe(esperado)
  })
})

describe('lerDinheiro', () => {
  it.each([
    ['800.00', {}, 800, undefined],
    ['1.500,50', {}, 1500.5, undefined],
    ['', {}, null, undefined],
    ['0,125', {}, null, MENSAGENS_DINHEIRO.casas],
    ['-5', {}, null, MENSAGENS_DINHEIRO.negativo],
    ['-5', { permitirNegativo: true }, -5, undefined],
    ['1e3', {}, null, MENSAGENS_DINHEIRO.ilegivel],
    ['0x10', {}, null, MENSAGENS_DINHEIRO.ilegivel],
  ])('%j %j → %s %s', (texto, opcoes, valor, erro) => {
    expect(lerDinheiro(texto, opcoes)).toEqual({ valor, erro })
  })

  it('a required amount asks for itself only when blank', () => {
    const regra = regraDinheiro('o preço')
    expect([regra(''), regra('-5'), regra('10')]).toEqual(['Informe o preço', MENSAGENS_DINHEIRO.negativo, undefined])
  })

  it('a stored amount goes back into the field as it reads again', () => {
    for (const valor of [800, 49.9, 1500.5, 1234567.89, 0]) expect(lerNumero(dinheiroParaTexto(valor))).toBe(valor)
  })
})
