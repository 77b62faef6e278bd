import { describe, expect, it } from 'vitest'
import { alternarFiltro, filtrarEnsaios, linhaPreco, selosWeb } from './listaEnsaios.js'
import { corpoCriacao, ensaioVazio, textoDecimal, validarVenda } from './schemas.js'
import {
  conjuntoDoCliente,
  exportarEmFatias,
  percentual,
  perguntaRemocao,
  textoImportacao,
  textoResumoExportacao,
} from './detalhe/textosFotos.js'

const ensaio = (campos) => ({ id: 1, titulo: 'T', status: 'rascunho', categoria: 'studio', modo_venda: 'pacote', ...campos })

describe('sessions list', () => {
  const lista = [
    ensaio({ id: 1, titulo: 'Casamento Ana', status: 'arquivado' }),
    ensaio({ id: 2, titulo: 'Corrida', categoria: 'evento', status: 'fotos_importadas', cliente_nome: 'Liga Run' }),
    ensaio({ id: 3, titulo: 'Newborn', status: 'em_edicao' }),
  ]
  it.each([
    [{}, [2, 3]],
    [{ arquivados: true }, [1, 2, 3]],
    [{ categoria: 'evento' }, [2]],
    [{ statusFiltro: ['fotos_importadas', 'em_edicao'] }, [2, 3]],
    [{ busca: '  LIGA ' }, [2]],
    [{ arquivados: true, busca: 'ana' }, [1]],
  ])('filters %j', (filtros, ids) => {
    expect(filtrarEnsaios(lista, filtros).map((e) => e.id)).toEqual(ids)
  })

  it('a card clicked twice clears its filter and another card replaces it', () => {
    const producao = ['fotos_importadas', 'em_edicao']
    expect(alternarFiltro(null, producao)).toBe(producao)
    expect(alternarFiltro(producao, [...producao])).toBeNull()
    expect(alternarFiltro(producao, ['rascunho'])).toEqual(['rascunho'])
  })

  it.each([
    [{ fotos_incluidas: 20, preco_pacote: 800.5, preco_foto_extra: 25 }, '20 fotos · R$ 800,50 · extra R$ 25,00'],
    [{ fotos_incluidas: null, preco_pacote: null, preco_foto_extra: null }, 'Pacote'],
    [{ modo_venda: 'avulso', preco_foto_extra: 15 }, 'R$ 15,00 por foto'],
    [{ modo_venda: 'avulso', preco_foto_extra: null }, 'Venda avulsa'],
    [{ modo_venda: 'entrega' }, 'Sem venda: fotos prontas pra baixar'],
  ])('price line of %j', (campos, texto) => {
    expect(linhaPreco(ensaio(campos)).replace(/\u00a0/g, ' ')).toBe(texto)
  })
})

describe('web-state badges', () => {
  const agora = Date.parse('2026-03-01T12:00:00')
  const mapa = (entrada, extra = {}) => ({ online: true, conta_status: 'ATIVA', vendas_ativas: true, ensaios: { 1: entrada }, ...extra })
  it.each([
    ['offline shows nothing, even blocked', mapa({ situacao: 'no_ar' }, { online: false, conta_status: 'BLOQUEADA' }), 'pacote', []],
    ['no entry', { ...mapa({}), ensaios: {} }, 'pacote', []],
    ['blocked account', mapa({ situacao: 'pausada' }, { conta_status: 'BLOQUEADA' }), 'pacote', ['Conta bloqueada', 'Pausada']],
    ['not selling', mapa({ situacao: 'no_ar' }, { vendas_ativas: false }), 'avulso', ['No ar sem vender']],
    ['delivery never sells', mapa({ situacao: 'no_ar' }, { vendas_ativas: false }), 'entrega', ['No ar']],
    ['ends in 2.5 days', mapa({ situacao: 'no_ar', encerra_em: '2026-03-04T00:00:00' }), 'pacote', ['No ar', 'Encerra em 3 dias']],
    ['ended in the past', mapa({ situacao: 'no_ar', encerra_em: '2026-02-01T00:00:00' }), 'pacote', ['No ar', 'Encerra hoje']],
    ['another computer', mapa({ situacao: 'removida', outro_computador: 'NOTE-ANA' }), 'pacote', ['Fora da web', 'Mais nova em NOTE-ANA']],
  ])('%s', (_, situacoes, modo, textos) => {
    expect(selosWeb(ensaio({ modo_venda: modo }), situacoes, agora).map((s) => s.texto)).toEqual(textos)
  })
})

describe('new-session form', () => {
  it.each([
    ['avulso', { modo_venda: 'avulso', preco_foto_extra: '' }, ['preco_foto_extra']],
    ['avulso zero is a price', { modo_venda: 'avulso', preco_foto_extra: '0' }, []],
    ['pacote without package', { fotos_incluidas: '-5', preco_pacote: 'abc' }, ['fotos_incluidas', 'preco_pacote']],
    ['pacote with package', { pacote_id: 3 }, []],
    ['entrega', { modo_venda: 'entrega' }, []],
  ])('validarVenda %s', (_, campos, erros) => {
    expect(Object.keys(validarVenda({ ...ensaioVazio(), ...campos }))).toEqual(erros)
  })

  it.each([
    [{ modo_venda: 'avulso', preco_foto_extra: '-5' }, { preco_foto_extra: 'O valor não pode ser negativo' }],
    [{ modo_venda: 'avulso', preco_foto_extra: '0,125' }, { preco_foto_extra: 'Use no máximo dois dígitos depois da vírgula' }],
    [{ modo_venda: 'avulso', preco_foto_extra: '1e3' }, { preco_foto_extra: 'Valor inválido: use só números, como 1.500,00' }],
    [{ fotos_incluidas: '20', preco_pacote: '800', preco_foto_extra: '2,505' }, { preco_foto_extra: 'Use no máximo dois dígitos depois da vírgula' }],
    [{ fotos_incluidas: '', preco_pacote: '' }, { fotos_incluidas: 'Informe quantas fotos estão incluídas', preco_pacote: 'Informe o valor do pacote' }],
  ])('validarVenda says why an amount is refused: %o', (campos, erros) => {
    expect(validarVenda({ ...ensaioVazio(), ...campos })).toEqual(erros)
  })

  it('reads amounts the Brazilian way and writes a package price back with its cents', () => {
    const form = { ...ensaioVazio(), titulo: 'x', fotos_incluidas: '1.000', preco_pacote: '800.00', preco_foto_extra: '1.500,50' }
    expect(corpoCriacao(form)).toMatchObject({ fotos_incluidas: 1000, preco_pacote: 800, preco_foto_extra: 1500.5 })
    expect([textoDecimal(800.5), textoDecimal(1500), textoDecimal(null)]).toEqual(['800,50', '1.500,00', ''])
  })

  it('carries only the values of the chosen mode', () => {
    const form = { ...ensaioVazio(), titulo: ' Corrida ', local: ' ', fotos_incluidas: '20', preco_pacote: textoDecimal(800.5), preco_foto_extra: '25' }
    expect(corpoCriacao(form)).toMatchObject({ titulo: 'Corrida', local: null, data_sessao: null, fotos_incluidas: 20, preco_pacote: 800.5, preco_foto_extra: 25 })
    expect(corpoCriacao({ ...form, modo_venda: 'avulso' })).toMatchObject({ pacote_id: null, fotos_incluidas: null, preco_pacote: null, preco_foto_extra: 25 })
    expect(corpoCriacao({ ...form, modo_venda: 'entrega', pacote_id: 4 })).toMatchObject({ pacote_id: null, preco_foto_extra: null })
  })
})

describe('photos and delivery texts', () => {
  it.each([
    [{ importadas: [1] }, '1 importada'],
    [{ importadas: [1, 2], ignoradas: ['x'], erros: [{ arquivo: '/c/a.txt' }] }, '2 importadas · 1 já estavam no ensaio · 1 com erro (a.txt)'],
    [{ erros: ['/a', '/b', '/c', '/d'].map((arquivo) => ({ arquivo })) }, '0 importadas · 4 com erro (a, b, c…)'],
    [
      { importadas: [1, 2, 3], pastas: ['DCIM/100CANON', 'DCIM/101CANON'], nao_fotos: 2 },
      '3 importadas de 2 pastas (DCIM/100CANON, DCIM/101CANON) · 2 arquivos que não são fotos ignorados',
    ],
    [{ importadas: [1], pastas: ['.'], nao_fotos: 1 }, '1 importada · 1 arquivo que não é foto ignorado'],
    [{ importadas: [1, 2], pastas: ['.', 'extra'] }, '2 importadas de 2 pastas (pasta escolhida, extra)'],
  ])('import summary %j', (resposta, texto) => {
    expect(textoImportacao(resposta)).toBe(texto)
  })

  it('asks with TODAS only when every photo is selected', () => {
    expect(perguntaRemocao(5, true)).toMatch(/^Remover TODAS as 5 fotos do ensaio\?/)
    expect(perguntaRemocao(1, false)).toBe('Remover 1 foto do ensaio? Os arquivos originais não são apagados.')
  })

  it('counts a photo both chosen and sold once, and rounds halves up', () => {
    expect(conjuntoDoCliente({ fotos_incluidas: [1, 2], fotos_vendidas: [2, 3] }).size).toBe(3)
    expect([percentual(1, 8), percentual(0, 0), percentual(10, 10)]).toEqual([13, 0, 100])
    expect(textoResumoExportacao({ exportadas: 1, jaExistiam: 2, erros: ['a', 'b'] })).toBe('1 exportada · 2 já estavam na pasta · 2 com erro (a…)')
  })

  it('exports in slices of four and stops between slices', async () => {
    const fatias = []
    let parar = false
    const exportar = async (ids) => {
      fatias.push(ids)
      if (fatias.length === 2) parar = true
      return { exportadas: ids, ja_existiam: [], erros: [] }
    }
    const resumo = await exportarEmFatias(exportar, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10], { parar: () => parar })
    expect(fatias.map((f) => f.length)).toEqual([4, 4])
    expect(resumo.exportadas).toBe(8)

    fatias.length = 0
    parar = false
    const todas = []
    await exportarEmFatias(async (ids) => (todas.push(ids.length), { exportadas: ids }), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10])
    expect(todas).toEqual([4, 4, 2])
  })
})
