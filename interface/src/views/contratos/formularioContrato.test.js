import { describe, expect, it } from 'vitest'
import { contratoAvulsoVazio, corpoContratoAvulso, validarContratoAvulso } from './formularioContrato'

const preenchido = (campos) => ({ ...contratoAvulsoVazio(), cliente_id: 3, titulo: 'Casamento', valor_total: '2.500,00', ...campos })

describe('contrato avulso', () => {
  it.each([
    [{}, {}],
    [{ cliente_id: null, titulo: ' ', valor_total: '' }, { titulo: 'Informe o título', valor_total: 'Informe o valor', cliente_id: 'Escolha o cliente' }],
    [{ valor_total: '-5' }, { valor_total: 'O valor não pode ser negativo' }],
    [{ valor_total: '0,125' }, { valor_total: 'Use no máximo dois dígitos depois da vírgula' }],
    [{ valor_total: '1e3' }, { valor_total: 'Valor inválido: use só números, como 1.500,00' }],
    [{ sinal_percentual: '-10', parcelas_restante: 'três', fotos_incluidas: '0x10' },
      { sinal_percentual: 'O número não pode ser negativo', parcelas_restante: 'Número inválido', fotos_incluidas: 'Número inválido' }],
  ])('%o → %o', (campos, erros) => {
    expect(validarContratoAvulso(preenchido(campos))).toEqual(erros)
  })

  it.each([
    ['800.00', 800],
    ['49.9', 49.9],
    ['1.500', 1500],
    ['1.234.567,89', 1234567.89],
  ])('sends the amount %s as %s, with the ISO date and blank texts as null', (valor, esperado) => {
    const corpo = corpoContratoAvulso(preenchido({ valor_total: valor, data_evento: '1990-03-15', local: ' ', fotos_incluidas: '1.000' }), 2)
    expect(corpo).toMatchObject({ valor_total: esperado, data_evento: '1990-03-15', local: null, fotos_incluidas: 1000, modelo_id: 2, sinal_percentual: 30 })
  })
})
