import { describe, it, expect } from 'vitest'
import { mount } from '@vue/test-utils'
import BarrasCategoria from './BarrasCategoria.vue'

describe('BarrasCategoria', () => {
  it('draws bars against the largest value and shares against the total', () => {
    const wrapper = mount(BarrasCategoria, {
      props: { itens: [{ nome: 'Sinal', valor: 50 }, { nome: 'Parcela', valor: 150 }], cor: '#e0485c' },
    })
    const larguras = wrapper.findAll('[data-barra]').map((b) => b.element.style.width)
    expect(parseFloat(larguras[0])).toBeCloseTo(33.33, 1)
    expect(larguras[1]).toBe('100%')
    const texto = wrapper.text().replace(/\s+/g, ' ')
    expect(texto).toMatch(/Sinal\s*R\$ 50,00 · 25%/)
    expect(texto).toMatch(/Parcela\s*R\$ 150,00 · 75%/)
    expect(wrapper.find('li').attributes('title')).toMatch(/^Sinal: R\$\s50,00$/)
  })

  it('shows its empty text without items and 0% when everything is zero', () => {
    expect(mount(BarrasCategoria, { props: { itens: [], vazio: 'Nenhuma despesa paga ainda' } }).text()).toBe(
      'Nenhuma despesa paga ainda',
    )
    expect(mount(BarrasCategoria, { props: { itens: [{ nome: 'X', valor: 0 }] } }).text()).toContain('0%')
  })
})
