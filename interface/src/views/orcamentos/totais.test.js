import { describe, expect, it } from 'vitest'
import { pagamento, subtotalItem, textoParcelas, totalOpcao } from './totais'

const item = (tipo, quantidade, valor_unitario) => ({ tipo, descricao: 'x', quantidade, valor_unitario })

describe('totais do orçamento', () => {
  it.each([
    ['desconto subtrai qualquer que seja o sinal digitado', item('desconto', '2', '50,00'), -100],
    ['desconto digitado negativo', item('desconto', '2', '-50'), -100],
    ['milhar com ponto e vírgula decimal', item('adicional', '1', '1.500,50'), 1500.5],
    ['quantidade vazia conta 1', item('adicional', '', '150'), 150],
    ['valor ilegível conta 0', item('adicional', '2', 'abc'), 0],
    ['produto arredondado uma vez por linha', item('adicional', '1,5', '133,33'), 200],
    ['centavos sem erro de ponto flutuante', item('adicional', '3', '33,33'), 99.99],
  ])('%s', (_, linha, esperado) => {
    expect(subtotalItem(linha)).toBe(esperado)
  })

  it('soma todas as linhas da opção, até as sem descrição', () => {
    const opcao = {
      itens: [item('pacote', '1', '800'), item('adicional', '2', '150'), { ...item('desconto', '2', '50'), descricao: '' }],
    }
    expect(totalOpcao(opcao)).toBe(1000)
    expect(totalOpcao({ itens: [item('adicional', '1', '0,1'), item('adicional', '1', '0,2')] })).toBe(0.3)
  })

  it.each([
    [1000, 30, 3, 300, [233.34, 233.33, 233.33], '1x de R$ 233,34 e 2x de R$ 233,33'],
    [1000, 30, 1, 300, [700], 'R$ 700,00'],
    [1000, 30, null, 300, [700], 'R$ 700,00'],
    [1300, 30, 3, 390, [303.34, 303.33, 303.33], '1x de R$ 303,34 e 2x de R$ 303,33'],
    [900, 0, 3, 0, [300, 300, 300], '3x de R$ 300,00'],
    [100.01, 12.5, 2, 12.5, [43.76, 43.75], '1x de R$ 43,76 e 1x de R$ 43,75'],
  ])('total %s com %s%% em %s', (total, percentual, n, sinal, parcelas, texto) => {
    const p = pagamento(total, percentual, n)
    expect(p.sinal).toBe(sinal)
    expect(p.parcelas).toEqual(parcelas)
    expect(Math.round(p.parcelas.reduce((a, b) => a + b, 0) * 100) + Math.round(p.sinal * 100)).toBe(Math.round(total * 100))
    expect(textoParcelas(p.parcelas).replace(/\u00a0/g, ' ')).toBe(texto)
  })
})
