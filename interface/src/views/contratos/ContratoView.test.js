import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { campo, preencher } from '../__testes__/formularioDom'

vi.mock('vue-router', () => ({ useRoute: () => ({ params: { id: '5' } }), useRouter: () => ({ push: vi.fn() }) }))
vi.mock('@/services/contratos.service', () => ({
  contratosService: { obter: vi.fn(), listarModelos: vi.fn(), assinar: vi.fn() },
}))
import { contratosService } from '@/services/contratos.service'
import ContratoView from './ContratoView.vue'

const contrato = { id: 5, numero: 12, status: 'enviado', corpo: 'Texto', cliente_nome: 'Ana Souza', categoria: 'studio',
  data_evento: '2027-03-20', local: null, valor_total: 1000, modelo_id: null }

let wrapper
beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2027, 2, 10, 15, 0))
  contratosService.obter.mockResolvedValue(contrato)
  contratosService.listarModelos.mockResolvedValue([])
  contratosService.assinar.mockResolvedValue({ ...contrato, status: 'assinado' })
  wrapper = mount(ContratoView, { attachTo: document.body, global: { stubs: { AppShell: { template: '<main><slot /></main>' } } } })
  await flushPromises()
  campo('ct-assinar').click()
  await flushPromises()
})
afterEach(() => {
  wrapper.unmount()
  document.body.innerHTML = ''
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const escape = async () => {
  document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))
  await flushPromises()
}

describe('ContratoView signature', () => {
  it('shows today as dd/mm/aaaa and sends the typed day', async () => {
    expect(campo('ct-assinado-em').value).toBe('10/03/2027')
    await preencher({ 'ct-assinado-em': '15/03/2027' })
    campo('ct-assinar-confirmar').click()
    await flushPromises()
    expect(contratosService.assinar).toHaveBeenCalledWith(5, 'Ana Souza', 'papel', '2027-03-15T12:00:00')
  })

  it('closes at once when untouched, and asks before discarding a change', async () => {
    const pergunta = vi.spyOn(window, 'confirm').mockReturnValue(false)
    await escape()
    expect(pergunta).not.toHaveBeenCalled()
    expect(campo('ct-assinado-por')).toBeNull()
    campo('ct-assinar').click()
    await flushPromises()
    await preencher({ 'ct-assinado-por': 'Rui' })
    await escape()
    expect(pergunta).toHaveBeenCalledWith('Descartar as alterações?')
    expect(campo('ct-assinado-por').value).toBe('Rui')
  })
})
