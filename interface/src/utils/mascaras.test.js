import { describe, expect, it } from 'vitest'
import { documentoSemMascara, mascararCep, mascararCnpj, mascararCpf, mascararTelefone } from './mascaras.js'

describe('masks while typing and pasting', () => {
  it.each([
    [mascararCpf, '529', '529'],
    [mascararCpf, '5299', '529.9'],
    [mascararCpf, '52998224725', '529.982.247-25'],
    [mascararCpf, '529.982.247-25x9', '529.982.247-25'],
    [mascararCep, '01.310-100', '01310-100'],
    [mascararCep, ' 01310-100 ', '01310-100'],
    [mascararCep, '013101', '01310-1'],
    [mascararTelefone, '11', '(11'],
    [mascararTelefone, '1198765', '(11) 9876-5'],
    [mascararTelefone, '1132654321', '(11) 3265-4321'],
    [mascararTelefone, '11987654321', '(11) 98765-4321'],
    [mascararTelefone, '+55 (11) 98765-4321', '(55) 11987-6543'],
    [mascararCnpj, '11222333000181', '11.222.333/0001-81'],
    [mascararCnpj, '12abc34501de35', '12.ABC.345/01DE-35'],
    [mascararCnpj, '12ABC34501DEXY35', '12.ABC.345/01DE-35'],
    [mascararCnpj, '12.A', '12.A'],
  ])('%o(%j) shows %j', (mascara, digitado, esperado) => {
    expect(mascara(digitado)).toBe(esperado)
    expect(mascara(esperado)).toBe(esperado)
  })

  it('a document is stored bare and upper-case', () => {
    expect(['529.982.247-25', '12.abc.345/01de-35', null].map(documentoSemMascara)).toEqual(['52998224725', '12ABC34501DE35', ''])
  })
})
