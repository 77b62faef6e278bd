import { afterEach, describe, expect, it } from 'vitest'
import { mount } from '@vue/test-utils'
import CalendarioMes from './CalendarioMes.vue'
import GradeHoras from './GradeHoras.vue'

const ag = (id, dia, inicio, fim, extra = {}) => ({
  id, tipo: 'sessao', titulo: `T${id}`, inicio: `${dia}T${inicio}:00`, fim: `${dia}T${fim}:00`, status: 'pendente',
  cliente_nome: null, ...extra,
})

let wrapper
afterEach(() => wrapper?.unmount())

describe('CalendarioMes', () => {
  it('shows three dots and "+N" on a busy day, leaving cancelled appointments out', () => {
    const cheio = [1, 2, 3, 4, 5].map((id) => ag(id, '2026-03-10', '09:00', '10:00', { tipo: id === 2 ? 'reuniao' : 'sessao' }))
    const cancelado = ag(6, '2026-03-11', '09:00', '10:00', { status: 'cancelado' })
    wrapper = mount(CalendarioMes, {
      props: { mes: new Date(2026, 2, 1), selecionado: new Date(2026, 2, 10), agendamentos: [...cheio, cancelado] },
    })
    const dia = wrapper.get('[data-dia="2026-03-10"]')
    expect(dia.findAll('[data-ponto]').map((p) => p.classes()).map((c) => c.includes('bg-info'))).toEqual([false, true, false])
    expect(dia.get('[data-mais]').text()).toBe('+2')
    expect(wrapper.get('[data-dia="2026-03-11"]').findAll('[data-ponto]')).toHaveLength(0)
    // March 2026 starts on a Sunday: the grid starts on Monday 23 February, drawn faded.
    const dias = wrapper.findAll('[data-dia]')
    expect([dias.length, dias[0].attributes('data-dia'), dias[0].classes()]).toEqual([42, '2026-02-23', expect.arrayContaining(['opacity-35'])])
  })
})

describe('GradeHoras', () => {
  it('draws cancelled blocks struck through and opens a block without reaching the hour cell', async () => {
    const dias = [new Date(2026, 2, 10)]
    wrapper = mount(GradeHoras, {
      props: {
        dias,
        selecionado: dias[0],
        agendamentos: [ag(1, '2026-03-10', '14:00', '15:00', { status: 'cancelado', cliente_nome: 'Ana' })],
      },
    })
    const bloco = wrapper.get('[data-bloco="1"]')
    expect(bloco.classes()).toEqual(expect.arrayContaining(['line-through', 'opacity-40']))
    expect(bloco.text()).toContain('14:00–15:00 · Ana')
    await bloco.trigger('click')
    expect(wrapper.emitted('abrir')).toHaveLength(1)
    expect(wrapper.emitted('novo')).toBeUndefined()

    await wrapper.get('[data-celula="2026-03-10T09"]').trigger('click')
    expect(wrapper.emitted('novo')[0][0]).toEqual(new Date(2026, 2, 10, 9, 0))
    expect(wrapper.get('[data-celula="2026-03-10T09"]').attributes('title')).toBe('Novo compromisso às 09:00')
  })
})
