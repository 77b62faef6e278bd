import { describe, it, expect, beforeEach } from 'vitest'
import { ApiError } from '@/api'
import { formatarMoeda, formatarTamanho } from '@/utils/formatar'
import { estiloMarca } from './geometriaPrevia'
import { nextTick } from 'vue'
import { pastaSaidaProposta, percentual, textoAdicao, textoDuracao, textoPrecoEnsaio, tituloResultado } from './textosProcessamento'
import { useProcessamento } from './useProcessamento'

describe('prévia da marca', () => {
  it.each([
    // [preset, largura, campo, esperado]
    [{ tipo: 'texto', tamanho: 36 }, 320, 'fontSize', '11.52px'],
    [{ tipo: 'texto', tamanho: 10 }, 320, 'fontSize', '8px'],
    [{ tipo: 'texto', tamanho: 12 }, 480, 'fontSize', '8px'],
    [{ tipo: 'texto', tamanho: 160 }, 480, 'fontSize', '76.8px'],
    [{ tipo: 'texto', margem: 40, posicao: 'inferior-direita' }, 320, 'right', '8px'],
    [{ tipo: 'texto', margem: 200, posicao: 'superior-esquerda' }, 480, 'top', '60px'],
    [{ tipo: 'texto', posicao: 'centro' }, 320, 'transform', 'translateX(-50%) translateY(-50%)'],
    [{ tipo: 'texto', posicao: 'inferior-centro', margem: 24 }, 320, 'transform', 'translateX(-50%)'],
    [{ tipo: 'texto' }, 320, 'opacity', 0.5],
    [{ tipo: 'texto' }, 320, 'color', '#ffffff'],
    [{ tipo: 'imagem', escala: 0.25 }, 320, 'width', '25%'],
    [{ tipo: 'imagem' }, 320, 'width', '20%'],
  ])('%j a %i px: %s = %s', (preset, largura, campo, esperado) => {
    expect(estiloMarca(preset, largura)[campo]).toBe(esperado)
  })
})

describe('textos do lote', () => {
  it.each([
    [1023, '1023 B'],
    [1536, '2 KB'],
    [1572864, '1,5 MB'],
    [1610612736, '1,5 GB'],
  ])('formatarTamanho(%i) = %s', (bytes, texto) => expect(formatarTamanho(bytes)).toBe(texto))

  it('percentual, duração, adição, título e pasta proposta', () => {
    expect([percentual(1, 8), percentual(0, 0), percentual(4, 10)]).toEqual([13, 0, 40])
    expect([textoDuracao(4400), textoDuracao(75000)]).toEqual(['4s', '1min 15s'])
    expect(textoAdicao(1, 0, false)).toBe('1 arquivo adicionado')
    expect(textoAdicao(6, 1, true)).toBe('6 arquivos adicionados · 1 ignorado (não são imagem)')
    expect(textoAdicao(0, 2, false)).toBe('0 arquivos adicionados')
    expect(tituloResultado({ prontas: 8, erros: 0, cancelado: true })).toBe('Lote interrompido — 8 prontas')
    expect(tituloResultado({ prontas: 1, erros: 2, cancelado: false })).toBe('Lote concluído — 1 pronta, 2 com erro')
    expect(pastaSaidaProposta('D:\\Cartao')).toBe('D:\\Cartao\\Estudix')
    expect(pastaSaidaProposta('/media/cartao')).toBe('/media/cartao/Estudix')
  })
})

// A backend stand-in: answers each slice after `antes(n)` (n = the call's number) has run.
function servicoFalso({ falhar = {}, antes = () => {} } = {}) {
  const chamadas = []
  const corpos = []
  return {
    chamadas,
    corpos,
    listarArquivos: async ({ arquivos }) => ({
      arquivos: arquivos.map((caminho) => ({ caminho, nome: caminho.slice(1), extensao: 'jpg', raw: false, tamanho: 10 })),
      ignorados: 0,
    }),
    processar: async (corpo) => {
      chamadas.push(corpo.arquivos)
      corpos.push(corpo)
      antes(chamadas.length)
      if (falhar[chamadas.length]) throw falhar[chamadas.length]
      return { processadas: corpo.arquivos.map((a) => ({ arquivo_original: a, arquivo_tratado: `/saida${a}` })), erros: [] }
    },
  }
}

const dez = Array.from({ length: 10 }, (_, i) => `/f${i}`)

async function loteCom(servico) {
  const lote = useProcessamento(servico)
  await lote.adicionar({ arquivos: dez })
  lote.ajustes.presetId = 1
  lote.ajustes.pastaSaida = '/saida'
  return lote
}

const estados = (lote) => lote.fila.value.map((i) => i.status)

describe('useProcessamento', () => {
  beforeEach(() => localStorage.clear())

  it('envia fatias de quatro e lembra preset e pasta', async () => {
    const progresso = []
    let lote
    const servico = servicoFalso({ antes: () => progresso.push(lote.progresso.feitos) })
    lote = await loteCom(servico)
    expect(await lote.adicionar({ arquivos: dez })).toBe(0)
    await lote.processar()
    expect(servico.chamadas.map((c) => c.length)).toEqual([4, 4, 2])
    expect(progresso).toEqual([0, 4, 8])
    expect(lote.progresso.feitos).toBe(10)
    expect(lote.resultado.value).toMatchObject({ prontas: 10, erros: 0, cancelado: false })
    expect(JSON.parse(localStorage.getItem('estudix.processamento.ajustes'))).toEqual({
      presetId: 1,
      pastaSaida: '/saida',
      removerLocalizacao: true,
    })
    expect(useProcessamento(servico).ajustes).toMatchObject({ presetId: 1, pastaSaida: '/saida', ensaioId: null })
  })

  it('remover localização vai ligado em cada fatia até ser desligado, e a mudança de preço do ensaio é contada', async () => {
    const servico = servicoFalso()
    const processar = servico.processar
    servico.processar = async (corpo) => ({
      ...(await processar(corpo)),
      ...(servico.chamadas.length === 1 ? { preco_ensaio: { anterior: 20, atual: 25 } } : {}),
    })
    const lote = await loteCom(servico)
    expect(lote.ajustes.removerLocalizacao).toBe(true)
    await lote.processar()
    expect(servico.corpos.map((c) => c.remover_localizacao)).toEqual([true, true, true])
    expect(lote.resultado.value.precoEnsaio).toEqual({ anterior: 20, atual: 25 })
    expect(textoPrecoEnsaio(lote.resultado.value.precoEnsaio)).toBe(`Preço por foto do ensaio: ${formatarMoeda(20)} → ${formatarMoeda(25)}`)
    expect(textoPrecoEnsaio({ anterior: null, atual: 25 })).toBe(`Preço por foto do ensaio: sem preço → ${formatarMoeda(25)}`)

    lote.ajustes.removerLocalizacao = false
    await nextTick()
    expect(useProcessamento(servico).ajustes.removerLocalizacao).toBe(false)
    lote.repetirErros()
    lote.fila.value.forEach((i) => (i.status = 'aguardando'))
    await lote.processar()
    expect(servico.corpos.at(-1).remover_localizacao).toBe(false)
  })

  it('parar na segunda fatia deixa as duas últimas na fila', async () => {
    let lote
    lote = await loteCom(servicoFalso({ antes: (n) => n === 2 && lote.pedirCancelamento() }))
    await lote.processar()
    expect(estados(lote)).toEqual([...Array(8).fill('pronta'), 'aguardando', 'aguardando'])
    expect(lote.resultado.value).toMatchObject({ prontas: 8, cancelado: true })
  })

  it('uma falha 5xx marca a fatia e segue; repetir erros devolve à fila', async () => {
    const servico = servicoFalso({ falhar: { 1: new ApiError(500, 'Erro interno') } })
    const lote = await loteCom(servico)
    await lote.processar()
    expect(servico.chamadas.length).toBe(3)
    expect(estados(lote).slice(0, 4)).toEqual(Array(4).fill('erro'))
    expect(lote.fila.value[0].erro).toBe('Erro interno')
    expect(lote.erro.value).toBe('Erro interno')
    expect(lote.resultado.value).toMatchObject({ prontas: 6, erros: 4 })
    lote.repetirErros()
    expect(lote.pendentes.value.length).toBe(4)
    expect(lote.resultado.value).toBeNull()
  })

  it.each([
    ['um 4xx da chamada', new ApiError(422, 'Não é possível gravar na pasta de saída: /saida')],
    ['o backend fora do ar', 'O backend não respondeu'],
  ])('%s para o lote e devolve a fatia à fila', async (_, falha) => {
    const servico = servicoFalso({ falhar: { 2: falha } })
    const lote = await loteCom(servico)
    await lote.processar()
    expect(servico.chamadas.length).toBe(2)
    expect(estados(lote)).toEqual([...Array(4).fill('pronta'), ...Array(6).fill('aguardando')])
    expect(lote.erro.value).not.toBe('')
    expect(lote.resultado.value).toMatchObject({ prontas: 4, erros: 0, cancelado: true })
  })

  it.each([
    ['a pasta de saída só de espaços', { pastaSaida: '   ' }],
    ['um preço por foto ilegível', { preco: null, precoInvalido: true }],
  ])('não processa com %s', async (_, ajustes) => {
    const lote = await loteCom(servicoFalso())
    expect(lote.podeProcessar.value).toBe(true)
    Object.assign(lote.ajustes, ajustes)
    expect(lote.podeProcessar.value).toBe(false)
  })
})
