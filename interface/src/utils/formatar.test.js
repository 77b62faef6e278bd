import { describe, expect, it, vi } from 'vitest'
import {
  contagem,
  formatarCentavos,
  formatarCep,
  formatarCnpj,
  formatarCpf,
  formatarData,
  formatarMoeda,
  formatarTelefone,
} from './formatar.js'

const NBSP = '\u00a0'

describe('formatarData', () => {
  it.each([
    ['2024-03-05', '05/03/2024'],
    ['2024-03-05T23:30:00', '05/03/2024'],
    ['2024-12-31T00:00', '31/12/2024'],
    ['não é data', 'não é data'],
    ['2024-02-30', '2024-02-30'],
    [null, 'Sem data'],
    [undefined, 'Sem data'],
    ['', 'Sem data'],
  ])('%s shows %s', (entrada, esperado) => {
    expect(formatarData(entrada)).toBe(esperado)
  })

  it.each(['America/Sao_Paulo', 'America/Noronha', 'Pacific/Kiritimati', 'Pacific/Pago_Pago', 'UTC'])(
    'shows the same calendar day in %s',
    async (zona) => {
      const zonaAnterior = process.env.TZ
      process.env.TZ = zona
      try {
        vi.resetModules()
        const { formatarData: formatarNaZona } = await import('./formatar.js')
        expect(formatarNaZona('2024-03-05')).toBe('05/03/2024')
        expect(formatarNaZona('2024-03-05T23:59:00')).toBe('05/03/2024')
      } finally {
        process.env.TZ = zonaAnterior
      }
    },
  )
})

describe('money', () => {
  it.each([
    [0, `R$${NBSP}0,00`],
    [1234.5, `R$${NBSP}1.234,50`],
    [1234567.891, `R$${NBSP}1.234.567,89`],
    [-15, `-R$${NBSP}15,00`],
    [-0, `R$${NBSP}0,00`],
    [-0.001, `R$${NBSP}0,00`],
    [NaN, '—'],
    [null, '—'],
    [undefined, '—'],
  ])('formatarMoeda(%s) is %s', (valor, esperado) => {
    expect(formatarMoeda(valor)).toBe(esperado)
  })

  it.each([
    [12345, `R$${NBSP}123,45`],
    [0, `R$${NBSP}0,00`],
    [5, `R$${NBSP}0,05`],
    [null, '—'],
  ])('formatarCentavos(%s) is %s', (valor, esperado) => {
    expect(formatarCentavos(valor)).toBe(esperado)
  })
})

describe('digit masks', () => {
  it.each([
    [formatarCpf, '52998224725', '529.982.247-25'],
    [formatarCpf, '529.982.247-25', '529.982.247-25'],
    [formatarCpf, '5299822472', '5299822472'],
    [formatarCnpj, '11222333000181', '11.222.333/0001-81'],
    [formatarCnpj, '11.222.333/0001-81', '11.222.333/0001-81'],
    [formatarCnpj, '1122233300018', '1122233300018'],
    [formatarCnpj, '12ABC34501DE35', '12.ABC.345/01DE-35'],
    [formatarCep, '01310100', '01310-100'],
    [formatarCep, '01310-100', '01310-100'],
    [formatarCep, '0131010', '0131010'],
    [formatarTelefone, '11999990000', '(11) 99999-0000'],
    [formatarTelefone, '(11) 99999-0000', '(11) 99999-0000'],
    [formatarTelefone, '1133334444', '(11) 3333-4444'],
    [formatarTelefone, '999990000', '999990000'],
    [formatarTelefone, '+55 11 99999-0000', '+55 11 99999-0000'],
  ])('%o(%s) is %s', (funcao, entrada, esperado) => {
    expect(funcao(entrada)).toBe(esperado)
  })

  it.each([formatarCpf, formatarCnpj, formatarCep, formatarTelefone])('%o of nothing is the empty text', (funcao) => {
    expect(funcao(null)).toBe('')
    expect(funcao(undefined)).toBe('')
  })
})

describe('contagem', () => {
  it.each([
    [0, '0 ensaios'],
    [1, '1 ensaio'],
    [2, '2 ensaios'],
  ])('%s reads %s', (n, esperado) => {
    expect(contagem(n, 'ensaio', 'ensaios')).toBe(esperado)
  })
})
