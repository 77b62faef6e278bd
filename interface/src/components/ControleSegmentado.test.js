import { afterEach, describe, expect, it } from 'vitest'
import { h } from 'vue'
import { enableAutoUnmount, mount } from '@vue/test-utils'
import ControleSegmentado from './ControleSegmentado.vue'

enableAutoUnmount(afterEach)

const opcoes = [
  { valor: null, rotulo: 'Todos' },
  { valor: 'pf', rotulo: 'PF' },
  { valor: 'pj', rotulo: 'PJ' },
]

// Mounted as v-model would: each update comes back as the new value.
function montar(props = {}, slots = {}) {
  const controle = mount(ControleSegmentado, {
    props: { opcoes, rotulo: 'Tipo', modelValue: null, 'onUpdate:modelValue': (v) => controle.setProps({ modelValue: v }), ...props },
    slots,
  })
  return controle
}

describe('ControleSegmentado', () => {
  it.each([
    [false, 'pf'],
    [true, null],
  ])('clicking the chosen option again (alternavel %s) leaves %s chosen', async (alternavel, esperado) => {
    const controle = montar({ alternavel })
    const pf = controle.findAll('button')[1]
    await pf.trigger('click')
    expect([controle.props('modelValue'), pf.attributes('aria-pressed')]).toEqual(['pf', 'true'])
    await pf.trigger('click')
    expect([controle.props('modelValue'), pf.attributes('aria-pressed')]).toEqual([esperado, String(esperado === 'pf')])
  })

  it('places the slot inside the group, after the options', () => {
    const controle = montar({}, { default: () => h('button', { id: 'extra' }, 'Inativos') })
    const grupo = controle.get('[role="group"]')
    expect(grupo.attributes('aria-label')).toBe('Tipo')
    expect(grupo.findAll('button').map((b) => b.text())).toEqual(['Todos', 'PF', 'PJ', 'Inativos'])
  })
})
