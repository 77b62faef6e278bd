import { describe, expect, it } from 'vitest'
import {
  UFS,
  apenasDigitos,
  cep,
  cnpj,
  cnpjValido,
  cpf,
  cpfValido,
  email,
  maxCaracteres,
  obrigatorio,
  temErros,
  uf,
  validar,
} from './validators.js'

describe('rules', () => {
  it.each([
    ['obrigatorio', obrigatorio('o e-mail'), '', 'Informe o e-mail'],
    ['obrigatorio', obrigatorio('o e-mail'), '   ', 'Informe o e-mail'],
    ['obrigatorio', obrigatorio('o e-mail'), 'x', undefined],
    ['email', email, '', undefined],
    ['email', email, 'ana@estudio.com.br', undefined],
    ['email', email, 'ana.luz@mail.estudio.com', undefined],
    ['email', email, 'ana@estudio', 'E-mail inválido'],
    ['email', email, 'ana @estudio.com', 'E-mail inválido'],
    ['email', email, 'ana@@estudio.com', 'E-mail inválido'],
    ['email', email, ' ana@estudio.com', 'E-mail inválido'],
    ['email', email, 'ana@estudio.', 'E-mail inválido'],
    ['cpf', cpf, '', undefined],
    ['cpf', cpf, '52998224725', undefined],
    ['cpf', cpf, '529.982.247-25', undefined],
    ['cpf', cpf, '529.982.247-24', 'CPF inválido'],
    ['cpf', cpf, '11111111111', 'CPF inválido'],
    ['cpf', cpf, '5299822472', 'CPF inválido'],
    ['cnpj', cnpj, '', undefined],
    ['cnpj', cnpj, '11.222.333/0001-81', undefined],
    ['cnpj', cnpj, '11222333000180', 'CNPJ inválido'],
    ['cnpj', cnpj, '1122233300018', 'CNPJ inválido'],
    ['cnpj', cnpj, '00000000000000', 'CNPJ inválido'],
    ['cep', cep, '', undefined],
    ['cep', cep, '01310-100', undefined],
    ['cep', cep, '0131010', 'CEP inválido'],
    ['uf', uf, '', undefined],
    ['uf', uf, ' sp ', undefined],
    ['uf', uf, 'XX', 'UF inválida'],
  ])('%s(%j) gives %s', (_nome, regra, valor, esperado) => {
    expect(regra(valor)).toBe(esperado)
  })

  it('maxCaracteres counts the page text length, characters outside the BMP as two', () => {
    const regra = maxCaracteres(128, 'A senha')
    expect(regra('a'.repeat(128))).toBeUndefined()
    expect(regra('a'.repeat(129))).toBe('A senha pode ter no máximo 128 caracteres')
    expect(maxCaracteres(3)('😀😀')).toBe('O campo pode ter no máximo 3 caracteres')
  })
})

describe('check digits', () => {
  it.each([
    ['52998224725', true],
    ['39053344705', true],
    ['00000000000', false],
    ['99999999999', false],
    ['52998224752', false],
    ['529.982.247-25', true],
    [' 529.982.247-25 ', true],
    // Stray characters make a wrong number, even when the digits left would check.
    ['28256b238739', false],
    ['1 0 4 1 6 9 1 3 4 3 1', false],
    ['529.982.24725', false],
    ['529.982.247-25.', false],
  ])('cpfValido(%s) is %s', (valor, esperado) => {
    expect(cpfValido(valor)).toBe(esperado)
  })

  it.each([
    ['11222333000181', true],
    ['04.252.011/0001-10', true],
    ['11111111111111', false],
    ['11222333000118', false],
    ['12.ABC.345/01DE-35', true],
    ['12abc34501de35', true],
    ['00.000.000/E08G-12', true],
    ['12.ABC.345/01DE-36', false],
    ['12.ABC.345/01D3-35', false],
    ['12ABC34501DEAB', false],
    ['AAAAAAAAAAAAAA', false],
    ['12.ABÇ.345/01DE-35', false],
    ['4207Ã7270714348', false],
    ['11.222.333/000181', false],
    ['11 222 333 0001 81', false],
  ])('cnpjValido(%s) is %s', (valor, esperado) => {
    expect(cnpjValido(valor)).toBe(esperado)
  })
})

describe('validar', () => {
  const regras = {
    email: [obrigatorio('o e-mail'), email],
    senha: [obrigatorio('a senha'), maxCaracteres(128, 'A senha')],
    fotos: [obrigatorio('as fotos')],
  }

  it('gives the first failing message of each field and no key for valid fields', () => {
    const erros = validar({ email: 'errado', senha: null, fotos: 0 }, regras)
    expect(erros).toEqual({ email: 'E-mail inválido', senha: 'Informe a senha' })
    expect(temErros(erros)).toBe(true)
  })

  it('reads absent fields as empty and numbers as their text', () => {
    expect(validar({}, { fotos: [obrigatorio('as fotos')] })).toEqual({ fotos: 'Informe as fotos' })
    expect(validar({ fotos: 0 }, { fotos: [obrigatorio('as fotos')] })).toEqual({})
    expect(temErros({})).toBe(false)
  })
})

describe('helpers', () => {
  it('apenasDigitos keeps only digits', () => {
    expect(apenasDigitos('(11) 99999-0000')).toBe('11999990000')
    expect(apenasDigitos(null)).toBe('')
  })

  it('UFS lists the 27 states in the agreed order', () => {
    expect(UFS).toHaveLength(27)
    expect(UFS.slice(0, 4)).toEqual(['AC', 'AL', 'AP', 'AM'])
    expect(UFS.at(-1)).toBe('TO')
  })
})
