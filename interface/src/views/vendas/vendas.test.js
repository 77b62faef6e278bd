import { describe, expect, it } from 'vitest'
import { filtrarPedidos, limitesDoMes, linkConversa, motivoDoEstorno, taxaDoPagamento, textoSincronizacao } from './vendas'
import { mesVizinho, rotuloMes } from '@/views/financeiro/livro'
import { pedidosService } from '@/services/pedidos.service'
import { vi } from 'vitest'

vi.mock('@/api', () => ({ chamarApi: vi.fn(async (...args) => args) }))

describe('mês das vendas', () => {
  it.each([
    [{ ano: 2024, mes: 2 }, '2024-02-01', '2024-02-29'],
    [{ ano: 2023, mes: 2 }, '2023-02-01', '2023-02-28'],
    [mesVizinho({ ano: 2025, mes: 1 }, -1), '2024-12-01', '2024-12-31'],
  ])('%o vai de %s a %s', (mes, de, ate) => {
    expect(limitesDoMes(mes)).toEqual({ de, ate })
  })
  it('volta de janeiro para dezembro do ano anterior', () => {
    expect(rotuloMes(mesVizinho({ ano: 2025, mes: 1 }, -1))).toBe('Dezembro de 2024')
  })
})

describe('filtro de pedidos', () => {
  const pedidos = [
    { numero: '1042', comprador_nome: 'Bruno', comprador_email: 'b@x.test', ensaio_titulo: null, status: 'pago' },
    { numero: '7', comprador_nome: 'Ana Lima', comprador_email: 'al@x.test', ensaio_titulo: 'Corrida', status: 'estornado' },
    { numero: '8', comprador_nome: 'Caio', comprador_email: 'ana@x.test', ensaio_titulo: null, status: 'pago' },
    { numero: '9', comprador_nome: 'Duda', comprador_email: 'd@x.test', ensaio_titulo: 'Casamento Ana', status: 'pago' },
  ]
  it.each([
    [{ busca: ' ANA ', status: null }, ['7', '8', '9']],
    [{ busca: '1042', status: null }, ['1042']],
    [{ busca: 'ana', status: 'pago' }, ['8', '9']],
    [{ busca: '', status: 'estornado' }, ['7']],
  ])('%o', (filtros, numeros) => {
    expect(filtrarPedidos(pedidos, filtros).map((p) => p.numero)).toEqual(numeros)
  })
})

describe('texto da sincronização', () => {
  const agora = new Date('2026-03-05T14:30:00').getTime()
  it.each([
    [{ online: false, sincronizadoEm: '2026-03-05T14:29:00' }, 'sem conexão com a plataforma'],
    [{ online: true, sincronizadoEm: null }, 'ainda não sincronizou'],
    [{ online: true, sincronizadoEm: '2026-03-05T14:29:40' }, 'sincronizado agora'],
    [{ online: true, sincronizadoEm: '2026-03-05T14:27:00' }, 'sincronizado há 3 min'],
  ])('%o', (estado, texto) => {
    expect(textoSincronizacao(estado, agora)).toBe(texto)
  })
})

describe('pedido', () => {
  it.each([
    [8500, 500],
    [9000, 0],
  ])('com repasse %i a taxa é %i', (repasse, taxa) => {
    expect(taxaDoPagamento({ subtotal: 10000, desconto: 0, comissao: 1000, repasse })).toBe(taxa)
  })
  it.each([
    ['(11) 98765-4321', 'https://wa.me/5511987654321'],
    ['', null],
    [null, null],
  ])('conversa com %s', (telefone, link) => {
    expect(linkConversa(telefone)).toBe(link)
  })
})

describe('motivo do estorno', () => {
  it.each([
    [{ status: 'pago', motivo_estorno: null }, null],
    [{ status: 'estornado', motivo_estorno: 'selecao_ja_feita' }, /outro comprador ficou com a seleção da galeria: a vitrine devolveu o valor/],
    [{ status: 'estornado', motivo_estorno: null }, /^Estorno feito pelo painel da vitrine ou pelo meio de pagamento\.$/],
    [{ status: 'estornado' }, /^Estorno feito pelo painel da vitrine/],
    [{ status: 'estornado', motivo_estorno: 'chargeback' }, /^Estorno feito pela vitrine \(motivo: chargeback\)\.$/],
  ])('%o', (pedido, texto) => {
    if (texto === null) expect(motivoDoEstorno(pedido)).toBeNull()
    else expect(motivoDoEstorno(pedido)).toMatch(texto)
  })
})

describe('pedidos.service', () => {
  it.each([
    [{}, '/pedidos/'],
    [{ de: '2024-02-01', ate: '2024-02-29' }, '/pedidos/?de=2024-02-01&ate=2024-02-29'],
    [{ ensaioId: 5, de: '', ate: null }, '/pedidos/?ensaio_id=5'],
  ])('listar %o', async (filtros, caminho) => {
    expect(await pedidosService.listar(filtros)).toEqual(['GET', caminho])
  })
})
