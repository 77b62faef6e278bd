import { describe, expect, it } from 'vitest'
import { agruparVariaveis, inserirToken } from './variaveisModelo'

describe('variáveis do modelo', () => {
  it('agrupa pela parte antes do primeiro ponto, na ordem em que aparecem', () => {
    const lista = [
      { chave: 'cliente.nome' }, { chave: 'valor.total' }, { chave: 'cliente.cpf' }, { chave: 'data.hoje' },
    ]
    expect(agruparVariaveis(lista).map((g) => [g.nome, g.variaveis.map((v) => v.chave)])).toEqual([
      ['cliente', ['cliente.nome', 'cliente.cpf']],
      ['valor', ['valor.total']],
      ['data', ['data.hoje']],
    ])
  })

  it.each([
    ['troca a palavra selecionada', 'Olá NOME, tudo', 4, 8, 'Olá {{cliente.nome}}, tudo', 20],
    ['insere no cursor', 'Olá , tudo', 4, 4, 'Olá {{cliente.nome}}, tudo', 20],
    ['sem posição vai ao fim', 'Olá ', undefined, undefined, 'Olá {{cliente.nome}}', 20],
  ])('%s', (_, texto, inicio, fim, esperado, cursor) => {
    expect(inserirToken(texto, '{{cliente.nome}}', inicio, fim)).toEqual({ texto: esperado, cursor })
  })
})
