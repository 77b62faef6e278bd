import { describe, expect, it } from 'vitest'
import { corpoVenda, enderecoCompartilhar, formDoEnsaio, percentualPublicacao, primeiroTipoDaCategoria, rotuloPublicar, textoProgresso } from './publicacao'

describe('publicação', () => {
  it.each([
    [null, 0, 'Começando…'],
    [{ fase: 'preparando', feitos: 10, total: 20 }, 15, 'Preparando as fotos (10 de 20)'],
    [{ fase: 'enviando', feitos: 10, total: 20 }, 63, 'Enviando arquivos (10 de 20)'],
    [{ fase: 'enviando', feitos: 0, total: 0 }, 0, 'Enviando arquivos (0 de 0)'],
    [{ fase: 'confirmando', feitos: 1, total: 1 }, 97, 'Conferindo e publicando a galeria…'],
  ])('progresso de %j', (estado, percentual, texto) => {
    expect(percentualPublicacao(estado)).toBe(percentual)
    expect(textoProgresso(estado)).toBe(texto)
  })

  it('enche o formulário com o ensaio e escreve os valores de volta', () => {
    const form = formDoEnsaio({ modo_venda: 'pacote', fotos_incluidas: 20, preco_pacote: 800.5, preco_foto_extra: null })
    expect(form).toMatchObject({ fotos_incluidas: '20', preco_pacote: '800,50', preco_foto_extra: '' })
    expect(corpoVenda(form)).toEqual({ modo_venda: 'pacote', fotos_incluidas: 20, preco_pacote: 800.5, preco_foto_extra: null })
    expect(corpoVenda({ ...form, modo_venda: 'entrega', preco_foto_extra: '15' })).toEqual({
      modo_venda: 'entrega', fotos_incluidas: null, preco_pacote: null, preco_foto_extra: null,
    })
  })

  it.each([
    ['evento', 'CORRIDA_RUA'],
    ['studio', 'GESTANTE'],
    ['externo', 'CASAMENTO'],
  ])('primeiro tipo de galeria de %s', (categoria, tipo) => expect(primeiroTipoDaCategoria(categoria)).toBe(tipo))

  it.each([
    [{ aviso: { computador: 'B' }, estado: { fase: 'concluida' } }, 'Publicar mesmo assim'],
    [{ aviso: null, estado: { fase: 'concluida' } }, 'Publicar de novo'],
    [{ aviso: null, estado: { fase: 'erro' } }, 'Publicar'],
  ])('botão principal %#', (situacao, rotulo) => expect(rotuloPublicar(situacao)).toBe(rotulo))

  it.each([
    [null, 2],
    ['AB12CD34', 3],
  ])('mensagem de compartilhar com código %s tem %i linhas', (codigo, linhas) => {
    const endereco = enderecoCompartilhar('Corrida & Cia', 'http://v/g/1', codigo)
    expect(endereco.startsWith('https://wa.me/?text=')).toBe(true)
    const mensagem = decodeURIComponent(endereco.split('text=')[1])
    expect(mensagem.split('\n')).toHaveLength(linhas)
    expect(mensagem).toContain('"Corrida & Cia"')
  })
})
