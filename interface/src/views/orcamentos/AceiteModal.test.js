import { afterEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { campo, erroDe, preencher } from '../__testes__/formularioDom'
import AceiteModal from './AceiteModal.vue'

const orcamento = { data_prevista: '2027-04-18', opcoes: [{ id: 1, nome: 'A', total: 800 }, { id: 2, nome: 'B', total: 1200 }] }

let wrapper
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

async function abrir() {
  wrapper = mount(AceiteModal, { props: { modelValue: true, orcamento }, attachTo: document.body })
  await flushPromises()
}
const confirmar = async () => {
  campo('or-aceite-confirmar').click()
  await flushPromises()
}

describe('AceiteModal', () => {
  it('sends the 24-hour time and the duration as typed', async () => {
    await abrir()
    await preencher({ 'or-aceite-opcao': '2', 'or-aceite-hora': '18:30', 'or-aceite-duracao': '90' })
    await confirmar()
    expect(wrapper.emitted('confirmar')).toEqual([[{ opcao_id: 2, criar_agendamento: true, hora_inicio: '18:30', duracao_minutos: 90 }]])
  })

  it.each([
    [{ 'or-aceite-hora': '25:00' }, 'or-aceite-hora', 'Hora inválida: use HH:MM, de 00:00 a 23:59'],
    [{ 'or-aceite-duracao': '-30' }, 'or-aceite-duracao', 'O número não pode ser negativo'],
    [{ 'or-aceite-duracao': 'uma hora' }, 'or-aceite-duracao', 'Número inválido'],
  ])('refuses %o', async (valores, id, mensagem) => {
    await abrir()
    await preencher(valores)
    await confirmar()
    expect(wrapper.emitted('confirmar')).toBeUndefined()
    expect(erroDe(id)).toBe(mensagem)
  })

  it('asks before a changed choice is discarded, and closes at once when nothing changed', async () => {
    await abrir()
    const pergunta = vi.spyOn(window, 'confirm').mockReturnValue(false)
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))
    await flushPromises()
    expect(pergunta).not.toHaveBeenCalled()
    expect(wrapper.emitted('update:modelValue')).toEqual([[false]])
    await wrapper.setProps({ modelValue: false })
    await wrapper.setProps({ modelValue: true })
    await preencher({ 'or-aceite-hora': '10:00' })
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))
    await flushPromises()
    expect(pergunta).toHaveBeenCalledWith('Descartar as alterações?')
    expect(wrapper.emitted('update:modelValue')).toHaveLength(1)
  })
})
