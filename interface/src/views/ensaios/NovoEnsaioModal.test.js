import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { campo, erroDe, preencher } from '../__testes__/formularioDom'

vi.mock('@/services/clientes.service', () => ({ clientesService: { listar: vi.fn() } }))
vi.mock('@/services/pacotes.service', () => ({ pacotesService: { listar: vi.fn() } }))
import { clientesService } from '@/services/clientes.service'
import { pacotesService } from '@/services/pacotes.service'
import NovoEnsaioModal from './NovoEnsaioModal.vue'

let wrapper
beforeEach(async () => {
  clientesService.listar.mockResolvedValue([])
  pacotesService.listar.mockResolvedValue([])
  wrapper = mount(NovoEnsaioModal, { props: { modelValue: false }, attachTo: document.body })
  await wrapper.setProps({ modelValue: true })
  await flushPromises()
})
afterEach(() => {
  wrapper.unmount()
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

const continuar = async () => {
  campo('en-continuar').click()
  await flushPromises()
}
const escape = async () => {
  document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))
  await flushPromises()
}

describe('NovoEnsaioModal', () => {
  it('takes the date as dd/mm/aaaa and amounts the Brazilian way, and shows the date back in the summary', async () => {
    await preencher({ 'en-titulo': 'Newborn', 'en-data': '15/03/1990' })
    await continuar()
    await preencher({ 'en-incl': '20', 'en-preco': '800.00', 'en-extra': '0,125' })
    await continuar()
    expect(erroDe('en-extra')).toBe('Use no máximo dois dígitos depois da vírgula')
    await preencher({ 'en-extra': '25' })
    await continuar()
    expect(document.body.textContent).toContain('15/03/1990')
    campo('en-criar').click()
    await flushPromises()
    expect(wrapper.emitted('criar')[0][0]).toMatchObject({ data_sessao: '1990-03-15', preco_pacote: 800, preco_foto_extra: 25 })
  })

  it('closes at once when untouched, and asks before discarding a typed title', async () => {
    const pergunta = vi.spyOn(window, 'confirm').mockReturnValue(false)
    await escape()
    expect(pergunta).not.toHaveBeenCalled()
    expect(wrapper.emitted('update:modelValue')).toEqual([[false]])
    await wrapper.setProps({ modelValue: false })
    await wrapper.setProps({ modelValue: true })
    await flushPromises()
    await preencher({ 'en-titulo': 'Corrida' })
    await escape()
    expect(pergunta).toHaveBeenCalledWith('Descartar as alterações?')
    expect(wrapper.emitted('update:modelValue')).toHaveLength(1)
  })
})
