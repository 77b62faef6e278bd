import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'
import { ref } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'

vi.mock('@/services/inicio.service', () => ({ inicioService: { resumo: vi.fn() } }))
const versao = ref(0)
vi.mock('@/stores/useSincronizacaoPedidos', () => ({ useSincronizacaoPedidos: () => ({ versao }) }))
vi.mock('@/stores/useAutenticacao', () => ({ useAutenticacao: () => ({ fotografo: ref({ nome: 'Ana Maria Prado' }) }) }))

import { inicioService } from '@/services/inicio.service'
import InicioView from './InicioView.vue'
import { agruparPorDia, detalheAtrasado, detalheHoje, montarPendencias, saudacao } from './textosInicio'

describe('start page texts', () => {
  it.each([
    [11, 59, 'Ana Maria', 'Bom dia, Ana'],
    [12, 0, 'Ana', 'Boa tarde, Ana'],
    [17, 59, null, 'Boa tarde'],
    [18, 0, '  ', 'Boa noite'],
    [0, 5, undefined, 'Bom dia'],
  ])('greets at %i:%i with name %s', (hora, minuto, nome, esperado) => {
    expect(saudacao(new Date(2026, 2, 10, hora, minuto), nome)).toBe(esperado)
  })

  it.each([
    [{ hoje: 0, proximo_hoje: null }, 'nenhum compromisso'],
    [{}, 'nenhum compromisso'],
    [{ hoje: 2, proximo_hoje: null }, 'todos já passaram'],
    [{ hoje: 3, proximo_hoje: '2026-03-10T14:30:00' }, 'próximo às 14:30'],
  ])('"Hoje" card detail of %j', (resumo, esperado) => {
    expect(detalheHoje(resumo)).toBe(esperado)
  })

  it.each([
    [0, 'nada vencido'],
    [1, '1 parcela vencida'],
    [4, '4 parcelas vencidas'],
  ])('"Atrasado" card detail with %i', (qtd, esperado) => {
    expect(detalheAtrasado({ atrasado_qtd: qtd })).toBe(esperado)
  })

  it('builds every attention item in order with plural wording, details and routes', () => {
    const itens = montarPendencias({
      parcelas_atrasadas: 2, valor_atrasado: 1234.5, sessoes_sem_fechar: 3, contratos_aguardando_assinatura: 2,
      orcamentos_expirando: 2, ensaios_aguardando_entrega: 2, ensaios_sem_marca: 2, sessoes_aguardando_confirmacao: 2,
    })
    expect(itens.map(({ id, tom, texto, detalhe, rota }) => [id, tom, texto, detalhe, rota])).toEqual([
      ['atrasadas', 'danger', '2 parcelas vencidas', 'R$\u00a01.234,50', 'financeiro'],
      ['sem-fechar', 'warning', '3 sessões realizadas sem fechar', 'marque como realizada e gere o ensaio', 'agenda'],
      ['contratos', 'warning', '2 contratos aguardando assinatura', undefined, 'contratos'],
      ['orcamentos', 'warning', '2 orçamentos expiram em 7 dias', 'vale um follow-up', 'orcamentos'],
      ['entrega', 'wine', '2 ensaios aguardando entrega', 'o cliente já escolheu as fotos', 'ensaios'],
      ['marca', 'info', "2 ensaios com fotos sem marca d'água", undefined, 'ensaios'],
      ['confirmar', 'info', '2 sessões aguardando confirmação', undefined, 'agenda'],
    ])
  })

  it.each([
    ['parcelas_atrasadas', '1 parcela vencida'],
    ['sessoes_sem_fechar', '1 sessão realizada sem fechar'],
    ['contratos_aguardando_assinatura', '1 contrato aguardando assinatura'],
    ['orcamentos_expirando', '1 orçamento expira em 7 dias'],
    ['ensaios_aguardando_entrega', '1 ensaio aguardando entrega'],
    ['ensaios_sem_marca', "1 ensaio com fotos sem marca d'água"],
    ['sessoes_aguardando_confirmacao', '1 sessão aguardando confirmação'],
  ])('only %s at 1 gives one item in the singular', (chave, texto) => {
    expect(montarPendencias({ [chave]: 1, valor_atrasado: 10 }).map((i) => i.texto)).toEqual([texto])
  })

  it('groups appointments by day in order of first appearance, today as "Hoje"', () => {
    const grupos = agruparPorDia(
      [
        { id: 1, inicio: '2026-03-10T08:00:00' },
        { id: 2, inicio: '2026-03-10T17:00:00' },
        { id: 3, inicio: '2026-03-11T09:00:00' },
        { id: 4, inicio: '2026-03-15T09:00:00' },
      ],
      new Date(2026, 2, 10, 9, 0),
    )
    expect(grupos.map((g) => [g.titulo, g.hoje, g.itens.map((i) => i.id)])).toEqual([
      ['Hoje', true, [1, 2]],
      ['Qua 11', false, [3]],
      ['Dom 15', false, [4]],
    ])
  })
})

const resumoCompleto = {
  hoje: 2, proximo_hoje: '2026-03-10T14:00:00', a_receber_mes: 250, recebido_mes: 80, atrasado: 140.5, atrasado_qtd: 2,
  aguardando_entrega: 1,
  pendencias: { parcelas_atrasadas: 2, valor_atrasado: 140.5, contratos_aguardando_assinatura: 1 },
  proximos: [{ id: 7, inicio: '2026-03-10T14:00:00', titulo: 'Gestante', tipo: 'sessao', cliente_nome: 'Bia', local: 'Estúdio', status: 'pendente' }],
  meses: [{ mes: '2026-03', receita: 80, despesa: 30 }],
  ensaios_andamento: [{ id: 9, titulo: 'Família', cliente_nome: null, total_fotos: 1, status: 'em_edicao', categoria: 'externo', capa: null }],
  vendas: {
    qtd_pedidos: 2, fotos: 1, liquido: 4500,
    recentes: [
      { id: 2, numero: '13', comprador_nome: 'Dora', ensaio_titulo: 'Corrida 10 km', pago_em: '2026-03-09T16:20:00', repasse: 0 },
      { id: 1, numero: '12', comprador_nome: 'Caio', ensaio_titulo: null, pago_em: '2026-03-09T15:04:00', repasse: 4500 },
    ],
  },
}

let wrapper
let router
async function montar() {
  router = createRouter({
    history: createMemoryHistory(),
    routes: ['inicio', 'agenda', 'financeiro', 'contratos', 'orcamentos', 'ensaios', 'vendas'].map((name) => ({
      path: name === 'inicio' ? '/' : `/${name}`, name, component: { template: '<div />' },
    })).concat({ path: '/ensaios/:id', name: 'ensaio', component: { template: '<div />' } }),
  })
  await router.push('/')
  wrapper = mount(InicioView, {
    attachTo: document.body,
    global: { plugins: [router], stubs: { AppShell: { template: '<main><slot /></main>' }, GraficoMensal: true } },
  })
  await flushPromises()
}
// The element's text pieces joined by one blank, the way they read on screen.
function texto(seletor) {
  const caminhante = document.createTreeWalker(wrapper.find(seletor).element, NodeFilter.SHOW_TEXT)
  const pedacos = []
  while (caminhante.nextNode()) pedacos.push(caminhante.currentNode.textContent.trim())
  return pedacos.filter(Boolean).join(' ').replace(/\s+/g, ' ')
}

beforeEach(() => {
  vi.clearAllMocks()
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2026, 2, 10, 9, 0))
})
afterEach(() => {
  wrapper?.unmount()
  vi.useRealTimers()
})

describe('InicioView', () => {
  it('shows the cards, the lists and the sales of the summary, and opens the screen of an item', async () => {
    inicioService.resumo.mockResolvedValue(resumoCompleto)
    await montar()
    expect(texto('[data-saudacao]')).toBe('Bom dia, Ana')
    expect(texto('[data-cartao="hoje"]')).toContain('próximo às 14:00')
    expect(texto('[data-cartao="atrasado"]')).toContain('R$ 140,50 2 parcelas vencidas')
    expect(texto('[data-secao="pendencias"]')).toContain('2 itens')
    expect(texto('[data-secao="proximos"]')).toMatch(/Hoje.*14:00 Gestante Pendente Sessão Bia Estúdio/)
    expect(texto('[data-secao="andamento"]')).toContain('Família Sem cliente · 1 foto Em edição')
    expect(texto('[data-secao="vendas"]')).toContain('R$ 45,00 2 pedidos · 1 foto')
    expect(wrapper.findAll('[data-pedido]')).toHaveLength(2)
    expect(texto('[data-pedido]:nth-child(1)')).toMatch(/^#13 · Dora · Corrida 10 km 09\/03,? 16:20 R\$ 0,00$/)
    expect(texto('[data-pedido]:nth-child(2)')).toMatch(/^#12 · Caio · ensaio removido 09\/03,? 15:04 R\$ 45,00$/)

    await wrapper.find('[data-pendencia="contratos"]').trigger('click')
    await flushPromises()
    expect(router.currentRoute.value.name).toBe('contratos')
    await wrapper.find('[data-ensaio="9"]').trigger('click')
    await flushPromises()
    expect(router.currentRoute.value.fullPath).toBe('/ensaios/9')
  })

  it('shows the empty states of a studio with nothing yet', async () => {
    const semVendas = { qtd_pedidos: 0, fotos: 0, liquido: 0, recentes: [] }
    inicioService.resumo.mockResolvedValue({ hoje: 0, pendencias: {}, proximos: [], meses: [], ensaios_andamento: [], vendas: semVendas })
    await montar()
    expect(texto('[data-cartao="hoje"]')).toContain('nenhum compromisso')
    expect(texto('[data-secao="pendencias"]')).toContain('Tudo em dia')
    expect(texto('[data-secao="proximos"]')).toContain('Semana livre')
    expect(texto('[data-secao="andamento"]')).toContain('Nada em andamento')
    expect(texto('[data-secao="vendas"]')).toContain('Nenhuma venda ainda.')
  })

  it('keeps the summary on a failed reload, retries from the alert and reloads on a new sale', async () => {
    inicioService.resumo.mockResolvedValueOnce(resumoCompleto).mockRejectedValueOnce(new Error('Backend fora do ar'))
    await montar()
    versao.value += 1
    await flushPromises()
    expect(texto('[role="alert"]')).toContain('Não foi possível carregar o resumo Backend fora do ar')
    expect(texto('[data-cartao="atrasado"]')).toContain('R$ 140,50')

    inicioService.resumo.mockResolvedValueOnce({ ...resumoCompleto, atrasado: 0, atrasado_qtd: 0 })
    await wrapper.findAll('[role="alert"] button').find((b) => b.text() === 'tentar de novo').trigger('click')
    await flushPromises()
    expect(wrapper.find('[role="alert"]').exists()).toBe(false)
    expect(texto('[data-cartao="atrasado"]')).toContain('nada vencido')
    expect(inicioService.resumo).toHaveBeenCalledTimes(3)
  })
})
