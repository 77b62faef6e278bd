import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'

vi.mock('@/services/financeiro.service', () => ({
  financeiroService: {
    listar: vi.fn(), resumo: vi.fn(), relatorio: vi.fn(), criar: vi.fn(), atualizar: vi.fn(), pagar: vi.fn(),
    reabrir: vi.fn(), cancelar: vi.fn(), excluir: vi.fn(), categorias: vi.fn(),
  },
}))
vi.mock('@/services/clientes.service', () => ({ clientesService: { listar: vi.fn() } }))
import { financeiroService } from '@/services/financeiro.service'
import { clientesService } from '@/services/clientes.service'
import { ApiError } from '@/api'
import FinanceiroView from './FinanceiroView.vue'

const resumo = {
  a_receber: 1500.5, recebido: 0, atrasado: 80, atrasado_qtd: 1, a_pagar: 30, pago: 0, saldo_realizado: 0, saldo_previsto: 1470.5,
}
function lancamento(id, campos = {}) {
  return {
    id, tipo: 'receber', descricao: `L${id}`, valor: 100, vencimento: '2026-01-10', categoria_id: null, categoria_nome: null,
    cliente_id: null, cliente_nome: null, observacoes: null, status: 'pendente', status_efetivo: 'pendente', pago_em: null,
    forma_pagamento: null, parcela_numero: null, parcela_total: null, contrato_id: null, origem: null, ...campos,
  }
}

let wrapper
async function montar() {
  wrapper = mount(FinanceiroView, { attachTo: document.body, global: { stubs: { AppShell: { template: '<main><slot /></main>' } } } })
  await flushPromises()
}
const linha = (id) => wrapper.find(`[data-lancamento-id="${id}"]`)

beforeEach(() => {
  vi.clearAllMocks()
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2026, 0, 20, 10, 0))
  financeiroService.categorias.mockResolvedValue([])
  clientesService.listar.mockRejectedValue(new Error('fora'))
  financeiroService.resumo.mockResolvedValue(resumo)
})
afterEach(() => {
  vi.useRealTimers()
  wrapper?.unmount()
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

describe('FinanceiroView', () => {
  it('shows the month, its cards and rows, and goes back from January to December of the year before', async () => {
    financeiroService.listar.mockResolvedValue([
      lancamento(1, { valor: 1500.5, parcela_numero: 2, parcela_total: 3, contrato_id: 4, cliente_nome: 'Ana' }),
      lancamento(2, { tipo: 'pagar', valor: 30, status_efetivo: 'atrasado', categoria_nome: 'Aluguel' }),
      lancamento(3, { origem: 'vitrine', status: 'pago', status_efetivo: 'pago', pago_em: '2026-01-05', observacoes: '2 fotos' }),
      lancamento(4, { status: 'cancelado', status_efetivo: 'cancelado' }),
    ])
    await montar()
    expect(financeiroService.listar).toHaveBeenCalledWith(2026, 1)
    expect(wrapper.find('#fin-mes').text()).toBe('Janeiro de 2026')
    const texto = wrapper.text().replace(/\s+/g, ' ')
    expect(texto).toContain('1 a receber vencido · cobrar')
    expect(texto).toContain('previsto R$ 1.470,50')
    expect(linha(1).text()).toMatch(/parcela 2\/3/)
    expect(linha(1).find('[title="Cancelar (é parcela de contrato)"]').exists()).toBe(true)
    expect(linha(2).text()).toMatch(/− R\$\s30,00/)
    expect(linha(2).find('[data-acao="pagar"]').text()).toBe('Paguei')
    expect(linha(3).text()).toContain('pela web')
    expect(linha(3).find('button').exists()).toBe(false)
    expect(linha(4).exists()).toBe(false)
    expect(wrapper.find('[data-teste="rodape-livro"]').text().replace(/\s+/g, ' ')).toMatch(/3 lançamentos · Soma dos listados: a receber − a pagar\s*R\$ 1\.570,50/)

    await wrapper.find('#fin-mes-anterior').trigger('click')
    await flushPromises()
    expect(financeiroService.listar).toHaveBeenLastCalledWith(2025, 12)
    expect(financeiroService.resumo).toHaveBeenLastCalledWith(2025, 12)
    expect(wrapper.find('#fin-mes').text()).toBe('Dezembro de 2025')
  })

  it('pays with the amount untouched, keeps the dialog open on failure, and drops the report after a change', async () => {
    financeiroService.listar.mockResolvedValue([lancamento(5, { valor: 1500.5, descricao: 'Ensaio' })])
    financeiroService.relatorio.mockResolvedValue({
      total_receita: 0, total_despesa: 0, meses: [], receita_por_categoria_ensaio: [], receita_por_categoria: [], despesa_por_categoria: [],
    })
    await montar()
    await wrapper.find('#fin-aba-resumo').trigger('click')
    await flushPromises()
    expect(financeiroService.relatorio).toHaveBeenCalledTimes(1)
    await wrapper.find('#fin-aba-lancamentos').trigger('click')

    await linha(5).find('[data-acao="pagar"]').trigger('click')
    await flushPromises()
    expect(document.body.textContent).toContain('Registrar recebimento')
    financeiroService.pagar.mockRejectedValueOnce(new ApiError(422, 'O valor pago passa do valor do lançamento.'))
    document.getElementById('form-pagamento').dispatchEvent(new Event('submit'))
    await flushPromises()
    expect(financeiroService.pagar).toHaveBeenCalledWith(5, 'pix', '2026-01-20', 1500.5)
    expect(document.body.textContent).toContain('O valor pago passa do valor do lançamento.')

    document.getElementById('form-pagamento').dispatchEvent(new Event('submit'))
    await flushPromises()
    expect(document.getElementById('form-pagamento')).toBeNull()
    expect(financeiroService.listar).toHaveBeenCalledTimes(2)
    await wrapper.find('#fin-aba-resumo').trigger('click')
    await flushPromises()
    expect(financeiroService.relatorio).toHaveBeenCalledTimes(2)
  })

  it('asks before cancelling or deleting and shows a failed action in the floating alert', async () => {
    financeiroService.listar.mockResolvedValue([
      lancamento(6, { contrato_id: 2, descricao: 'Parcela X' }),
      lancamento(7, { descricao: 'Avulso' }),
    ])
    await montar()
    const confirmar = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValue(true)
    await linha(6).find('[data-acao="cancelar"]').trigger('click')
    expect(confirmar).toHaveBeenCalledWith('Cancelar "Parcela X"?')
    expect(financeiroService.cancelar).not.toHaveBeenCalled()
    await linha(6).find('[data-acao="cancelar"]').trigger('click')
    await flushPromises()
    expect(financeiroService.cancelar).toHaveBeenCalledWith(6)

    financeiroService.excluir.mockRejectedValueOnce(new Error(''))
    await linha(7).find('[data-acao="excluir"]').trigger('click')
    await flushPromises()
    expect(confirmar).toHaveBeenLastCalledWith('Excluir "Avulso"?')
    expect(wrapper.find('.fixed [role="alert"]').text()).toContain('Não foi possível concluir')
  })

  // Paid in January but due in March: January's cash, so it is listed in January and its "Recebido" card sums it.
  it('lists under each card the rows its figure sums, and the footer says what it adds up', async () => {
    financeiroService.listar.mockResolvedValue([
      lancamento(1, { valor: 100, vencimento: '2026-01-10' }),
      lancamento(2, { valor: 233.34, vencimento: '2026-03-10', status: 'pago', status_efetivo: 'pago', pago_em: '2026-01-05' }),
      lancamento(3, { tipo: 'pagar', valor: 30, vencimento: '2026-01-02', status: 'pago', status_efetivo: 'pago', pago_em: '2026-01-02' }),
      lancamento(4, { tipo: 'pagar', valor: 50, vencimento: '2026-01-25' }),
      lancamento(5, { valor: 70, vencimento: '2026-01-12', status: 'pago', status_efetivo: 'pago', pago_em: '2025-12-30' }),
    ])
    await montar()
    expect(linha(2).find('[data-teste="pago-neste-mes"]').exists()).toBe(true)
    expect(linha(5).find('[data-teste="pago-neste-mes"]').exists()).toBe(false)
    const ids = () => wrapper.findAll('[data-lancamento-id]').map((l) => Number(l.attributes('data-lancamento-id')))
    const rodape = () => wrapper.find('[data-teste="rodape-livro"]').text().replace(/\s+/g, ' ')
    const casos = [
      ['a_receber', [1], /Soma: pendentes que vencem no mês\s*R\$ 100,00$/],
      ['recebido', [2], /Soma: recebimentos com data de pagamento no mês\s*R\$ 233,34$/],
      ['a_pagar', [4], /no mês\s*R\$ 50,00$/],
      ['pago', [3], /no mês\s*R\$ 30,00$/],
      ['caixa', [2, 3], /Soma: recebido − pago, pela data de pagamento\s*R\$ 203,34$/],
    ]
    for (const [cartao, esperados, soma] of casos) {
      await wrapper.find(`[data-teste="cartao-${cartao}"]`).trigger('click')
      expect(ids(), cartao).toEqual(esperados)
      expect(rodape(), cartao).toMatch(soma)
    }
    // A second click on the same card, or a segmented filter, shows everything again.
    await wrapper.find('[data-teste="cartao-caixa"]').trigger('click')
    expect(ids()).toEqual([1, 2, 3, 4, 5])
    await wrapper.find('[data-teste="cartao-atrasado"]').trigger('click')
    expect(wrapper.text()).toContain('Nada por aqui')
  })

  it('keeps the month asked last when an earlier month answers after it', async () => {
    financeiroService.listar.mockResolvedValue([lancamento(1)])
    await montar()
    let responderDezembro
    financeiroService.listar.mockImplementation((ano, mes) =>
      mes === 12 ? new Promise((r) => (responderDezembro = r)) : Promise.resolve([lancamento(mes * 100)]))
    await wrapper.find('#fin-mes-anterior').trigger('click')
    await wrapper.find('#fin-mes-anterior').trigger('click')
    await flushPromises()
    expect(wrapper.find('#fin-mes').text()).toBe('Novembro de 2025')
    expect(linha(1100).exists()).toBe(true)
    responderDezembro([lancamento(1200)])
    await flushPromises()
    expect(linha(1200).exists()).toBe(false)
    expect(linha(1100).exists()).toBe(true)
  })
})
