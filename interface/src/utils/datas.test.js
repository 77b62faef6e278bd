import { describe, expect, it } from 'vitest'
import { dataBrParaIso, horaDe, horaValida, isoParaDataBr, mascararData, mascararHora, semanasDoMes } from './datas.js'

describe('dates as dd/mm/aaaa', () => {
  it.each([
    ['15/03/1990', '1990-03-15'],
    [' 29/02/2024 ', '2024-02-29'],
    ['29/02/2023', null],
    ['31/04/2026', null],
    ['03/15/1990', null],
    ['15/03/90', null],
    ['', null],
  ])('%j reads as %j', (texto, iso) => {
    expect(dataBrParaIso(texto)).toBe(iso)
    if (iso) expect(isoParaDataBr(iso)).toBe(texto.trim())
  })

  it.each([
    [mascararData, '15031990', '15/03/1990'],
    [mascararData, '1503', '15/03'],
    [mascararData, '15/03/1990 10:00', '15/03/1990'],
    [mascararHora, '930', '93:0'],
    [mascararHora, '0930', '09:30'],
    [mascararHora, '09h30', '09:30'],
  ])('%o(%j) shows %j', (mascara, digitado, esperado) => {
    expect(mascara(digitado)).toBe(esperado)
  })

  it.each([['00:00', true], ['23:59', true], ['24:00', false], ['12:60', false], ['9:30', false]])(
    'horaValida(%j) is %s',
    (texto, esperado) => expect(horaValida(texto)).toBe(esperado),
  )

  it.each([['2026-03-05T14:30:00', '14:30'], ['2026-03-05T09:05', '09:05'], [null, '']])(
    'horaDe(%j) is %j',
    (texto, esperado) => expect(horaDe(texto)).toBe(esperado),
  )

  it('a month starts on its weekday, Sunday first', () => {
    // 1 March 2026 is a Sunday; 1 February 2026 too, and February has exactly four weeks then.
    const marco = semanasDoMes(2026, 3)
    expect(marco[0][0]).toEqual({ dia: 1, iso: '2026-03-01' })
    expect(marco.flat().filter(Boolean)).toHaveLength(31)
    expect(semanasDoMes(2026, 2)).toHaveLength(4)
    expect(semanasDoMes(2026, 4)[0].slice(0, 3)).toEqual([null, null, null])
  })
})
