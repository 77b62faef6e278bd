import { afterEach, describe, it, expect, vi } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'
import { estiloMarca } from './geometriaPrevia'
import PresetPrevia from './PresetPrevia.vue'

// The dialog asks for a 480 px preview, but at 1366×768 its box is 354 px wide: the mark must be drawn for 354.
describe('PresetPrevia', () => {
  afterEach(() => vi.unstubAllGlobals())

  it('draws the mark for the width the box really has', async () => {
    vi.stubGlobal('ResizeObserver', class {
      constructor(avisar) { this.avisar = avisar }
      observe() { this.avisar([{ contentRect: { width: 354 } }]) }
      disconnect() {}
    })
    const preset = { tipo: 'texto', texto: '© Estúdio', tamanho: 36, posicao: 'inferior_direita', margem: 40, opacidade: 0.5 }
    const wrapper = mount(PresetPrevia, { props: { preset, largura: 480 } })
    await flushPromises()
    const marca = wrapper.find('[data-marca]').element.style
    expect(marca.fontSize).toBe(estiloMarca(preset, 354).fontSize)
    expect(marca.fontSize).not.toBe(estiloMarca(preset, 480).fontSize)
    wrapper.unmount()
  })
})
