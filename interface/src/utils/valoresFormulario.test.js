import { describe, expect, it } from 'vitest'
import { aparadoOuNulo, digitosOuNulo, texto } from './valoresFormulario'

describe('valores de formulário', () => {
  it.each([
    [null, '', null, null],
    [undefined, '', null, null],
    ['   ', '   ', null, null],
    ['  Ana  ', '  Ana  ', 'Ana', null],
    ['(11) 98765-4321', '(11) 98765-4321', '(11) 98765-4321', '11987654321'],
    [0, '0', '0', '0'],
  ])('%j → texto %j, aparado %j, dígitos %j', (valor, comoTexto, aparado, digitos) => {
    expect(texto(valor)).toBe(comoTexto)
    expect(aparadoOuNulo(valor)).toBe(aparado)
    expect(digitosOuNulo(valor)).toBe(digitos)
  })
})
