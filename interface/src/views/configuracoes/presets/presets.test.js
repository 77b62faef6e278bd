import { afterEach, describe, it, expect, vi } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'
import PresetModal from './PresetModal.vue'
import { fatosPreset, formularioPresetVazio, preencherFormularioPreset } from './formularioPreset'

const logoSemOpacidade = { id: 7, nome: 'Logo', tipo: 'imagem', imagem_path: '/d/marcas/a.png', escala: 0.25, posicao: 'centro', margem: 10 }

describe('formulário e cartão do preset', () => {
  it('um logo guardado sem opacidade abre a 80% e o cartão lê 50%', () => {
    const form = formularioPresetVazio()
    preencherFormularioPreset(form, logoSemOpacidade)
    expect(form).toMatchObject({ tipo: 'imagem', opacidade: 80, escala: 25, posicao: 'centro', margem: 10 })
    expect(fatosPreset(logoSemOpacidade)).toEqual(['Centro', 'opacidade 50%', '25% da largura', 'margem 10 px'])
  })

  it('um texto sem tamanho lê 36 px nos dois', () => {
    const form = formularioPresetVazio()
    const texto = { nome: 'T', tipo: 'texto', texto: 'Luz', posicao: 'inferior-direita', margem: 24 }
    preencherFormularioPreset(form, texto)
    expect(form).toMatchObject({ tamanho: 36, opacidade: 50, cor: '#ffffff' })
    expect(fatosPreset(texto)).toEqual(['Inferior direita', 'opacidade 50%', '36 px', 'margem 24 px'])
  })
})

describe('PresetModal', () => {
  async function abrir(preset = null) {
    const wrapper = mount(PresetModal, { props: { modelValue: true, preset }, attachTo: document.body })
    await flushPromises()
    return wrapper
  }
  const noDocumento = (seletor) => document.body.querySelector(seletor)

  it('um preset novo é texto "Seu texto" no canto inferior direito, e exige nome e texto', async () => {
    const wrapper = await abrir()
    const marca = noDocumento('[data-previa] [data-marca]')
    expect(marca.textContent).toBe('Seu texto')
    expect(marca.style.fontSize).toBe('17.28px')
    expect([marca.style.right, marca.style.bottom, marca.style.opacity]).toEqual(['7px', '7px', '0.5'])
    noDocumento('#form-preset').dispatchEvent(new Event('submit'))
    await flushPromises()
    expect(document.body.textContent).toContain('Informe o nome do modelo')
    expect(document.body.textContent).toContain('Informe o texto da marca')
    expect(wrapper.emitted('salvar')).toBeUndefined()
    wrapper.unmount()
  })

  it('um logo trocado por texto envia imagem e escala nulas, com o id ao editar', async () => {
    const wrapper = await abrir(logoSemOpacidade)
    const texto = [...document.body.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Texto')
    texto.click()
    await flushPromises()
    const campo = noDocumento('#pr-texto')
    campo.value = ' © Luz '
    campo.dispatchEvent(new Event('input'))
    noDocumento('#form-preset').dispatchEvent(new Event('submit'))
    await flushPromises()
    expect(wrapper.emitted('salvar')[0]).toEqual([
      { nome: 'Logo', tipo: 'texto', texto: '© Luz', tamanho: 36, cor: '#ffffff', opacidade: 0.8, imagem_path: null, escala: null, posicao: 'centro', margem: 10 },
      7,
    ])
    wrapper.unmount()
  })

  describe('o logo escolhido aparece antes de salvar', () => {
    afterEach(() => delete window.__estudix)

    // The host answers the open dialog and then the preview (or refuses it).
    function host(previa) {
      const invocar = vi.fn(async (comando, argumentos) => {
        if (comando === 'dialog.open') return '/home/ana/Logos/marca.png'
        if (comando === 'dialog.image_preview') return previa(argumentos)
        throw `comando inesperado ${comando}`
      })
      window.__estudix = { invocar, baseArquivos: 'estudix-arquivo://localhost/' }
      return invocar
    }

    async function escolherLogo() {
      const wrapper = await abrir()
      ;[...document.body.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Logo').click()
      await flushPromises()
      noDocumento('#pr-escolher-logo').click()
      await flushPromises()
      return wrapper
    }

    it('mostra a cópia pequena do host na escala que terá na foto', async () => {
      const invocar = host(() => 'data:image/png;base64,AAAA')
      const wrapper = await escolherLogo()
      expect(invocar).toHaveBeenCalledWith('dialog.image_preview', { path: '/home/ana/Logos/marca.png' })
      const marca = noDocumento('[data-previa] img[data-marca]')
      expect(marca.getAttribute('src')).toBe('data:image/png;base64,AAAA')
      expect(marca.style.width).toBe('20%')
      wrapper.unmount()
    })

    it('diz por que não mostra quando o host não lê a imagem', async () => {
      host(() => {
        throw 'Não foi possível ler a imagem marca.png (use PNG ou JPEG).'
      })
      const wrapper = await escolherLogo()
      expect(noDocumento('[data-previa] img')).toBeNull()
      expect(noDocumento('[data-previa] [data-marca]').textContent).toContain('Não foi possível ler a imagem marca.png')
      wrapper.unmount()
    })
  })
})
