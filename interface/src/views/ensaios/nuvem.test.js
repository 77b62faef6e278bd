import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'

vi.mock('@/services/nuvem.service', () => ({
  nuvemService: { listar: vi.fn(), importacao: vi.fn(), importar: vi.fn(), aviso: vi.fn() },
}))
vi.mock('@/services/ensaios.service', () => ({ ensaiosService: { listar: vi.fn(), resumo: vi.fn() } }))
vi.mock('@/services/publicacao.service', () => ({ publicacaoService: { situacoes: vi.fn() } }))

import { ensaiosService } from '@/services/ensaios.service'
import { nuvemService } from '@/services/nuvem.service'
import { publicacaoService } from '@/services/publicacao.service'
import EnsaiosView from './EnsaiosView.vue'
import NuvemModal from './NuvemModal.vue'
import { percentualImportacao, textoImportacao, textoTamanho, tituloBanner } from './nuvem'

const daNuvem = (id, campos = {}) => ({
  ensaio_id: id, titulo: `Corrida ${id}`, categoria: 'evento', total_fotos: 6, tamanho_bytes: 12 * 1024 ** 2,
  data_sessao: '2026-11-02', computador: 'NOTE-ANA', publicada_em: '2026-12-10T15:00:00Z', importacao: null, ...campos,
})
const texto = () => document.body.textContent.replace(/\s+/g, ' ')
const bloco = (id) => document.querySelector(`[data-nuvem="${id}"]`)
const botaoCom = (rotulo) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === rotulo)

let wrapper
beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
  vi.useRealTimers()
  vi.clearAllMocks()
})

describe('rules of the sessions from another computer', () => {
  it.each([
    [1073741824, '1,0 GB'],
    [1.5 * 1024 ** 3, '1,5 GB'],
    [300000, '1 MB'],
    [0, '1 MB'],
    [12.6 * 1024 ** 2, '13 MB'],
  ])('size of %d bytes', (bytes, esperado) => expect(textoTamanho(bytes)).toBe(esperado))

  it.each([
    [{ fase: 'baixando', feitos: 45, total: 90 }, 45, 'Baixando as fotos (45 de 90)'],
    [{ fase: 'miniaturas', feitos: 45, total: 90 }, 95, 'Preparando as miniaturas (45 de 90)'],
    [{ fase: 'baixando', feitos: 1, total: 8 }, 11, 'Baixando as fotos (1 de 8)'],
    [{ fase: 'baixando', feitos: 0, total: 0 }, 0, 'Baixando as fotos (0 de 0)'],
  ])('progress of %j', (estado, percentual, frase) => {
    expect(percentualImportacao(estado)).toBe(percentual)
    expect(textoImportacao(estado)).toBe(frase)
  })

  it('titles the banner for one and for several', () => {
    expect(tituloBanner(1)).toBe('1 ensaio seu está em outro computador')
    expect(tituloBanner(3)).toBe('3 ensaios seus estão em outro computador')
  })
})

describe('NuvemModal', () => {
  async function abrir(ensaios) {
    wrapper = mount(NuvemModal, { props: { modelValue: true, ensaios }, attachTo: document.body })
    await flushPromises()
  }

  it('describes each session and follows an import to the end, telling the list once', async () => {
    await abrir([daNuvem(7), daNuvem(8, { total_fotos: 1, data_sessao: null, publicada_em: null, computador: null })])
    expect(texto()).toContain('Ensaios de outro computador')
    expect(texto()).toContain('Trazer pra cá baixa as fotos em alta da nuvem')
    expect(bloco(7).textContent.replace(/\s+/g, ' ')).toContain('Evento · 6 fotos · 12 MB · 02/11/2026')
    expect(bloco(7).textContent).toContain('Publicado de NOTE-ANA em 10/12/2026')
    expect(bloco(8).textContent).toContain('Evento · 1 foto · 12 MB')
    expect(bloco(8).querySelector('[data-linha="computador"]')).toBeNull()

    nuvemService.importar.mockResolvedValue({ fase: 'baixando', feitos: 0, total: 6 })
    nuvemService.importacao
      .mockResolvedValueOnce({ fase: 'baixando', feitos: 3, total: 6 })
      .mockResolvedValueOnce({ fase: 'miniaturas', feitos: 3, total: 6 })
      .mockResolvedValueOnce({ fase: 'concluida', feitos: 6, total: 6 })
    bloco(7).querySelector('[data-trazer]').click()
    await flushPromises()
    expect(nuvemService.importar).toHaveBeenCalledWith(7)
    expect(bloco(7).querySelector('[data-trazer]')).toBeNull()
    expect(bloco(7).textContent).toContain('Baixando as fotos (0 de 6)')
    await vi.advanceTimersByTimeAsync(1000)
    expect(bloco(7).querySelector('[data-percentual]').textContent).toBe('45%')
    await vi.advanceTimersByTimeAsync(1000)
    expect(bloco(7).textContent).toContain('Preparando as miniaturas (3 de 6)')
    expect(bloco(7).querySelector('[data-percentual]').textContent).toBe('95%')
    expect(wrapper.emitted('mudou')).toBeUndefined()
    await vi.advanceTimersByTimeAsync(1000)
    expect(bloco(7).textContent).toContain('Já está aqui')
    expect(wrapper.emitted('mudou')).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(5000)
    expect(nuvemService.importacao).toHaveBeenCalledTimes(3)  // the timer stopped

    // The list reloaded on closing still carries the old state: "Já está aqui" stays.
    await wrapper.setProps({ modelValue: false })
    await wrapper.setProps({ modelValue: true, ensaios: [daNuvem(7, { importacao: { fase: 'baixando', feitos: 1, total: 6 } })] })
    expect(bloco(7).textContent).toContain('Já está aqui')
  })

  it('resumes following a running import on opening, ignoring a failed tick', async () => {
    nuvemService.importacao.mockRejectedValueOnce(new Error('rede')).mockResolvedValueOnce({ fase: 'baixando', feitos: 2, total: 4 })
    await abrir([daNuvem(7, { importacao: { fase: 'baixando', feitos: 1, total: 4 } })])
    expect(bloco(7).querySelector('[data-percentual]').textContent).toBe('23%')
    await vi.advanceTimersByTimeAsync(1000)
    expect(bloco(7).querySelector('[data-percentual]').textContent).toBe('23%')
    await vi.advanceTimersByTimeAsync(1000)
    expect(bloco(7).querySelector('[data-percentual]').textContent).toBe('45%')
  })

  it('shows an import that stopped with its reason and offers to try again; a refused start shows its message', async () => {
    await abrir([daNuvem(7, { importacao: { fase: 'erro', feitos: 2, total: 6, erro: 'A vitrine não respondeu.' } })])
    expect(texto()).toContain('O download não terminou')
    expect(texto()).toContain('A vitrine não respondeu.')
    nuvemService.importar.mockRejectedValueOnce({})
    botaoCom('Tentar de novo').click()
    await flushPromises()
    expect(texto()).toContain('Não foi possível trazer o ensaio')
    nuvemService.importar.mockRejectedValueOnce(new Error('Este ensaio já está neste computador.'))
    botaoCom('Tentar de novo').click()
    await flushPromises()
    expect(texto()).toContain('Este ensaio já está neste computador.')
    expect(texto()).not.toContain('Não foi possível trazer o ensaio')
  })
})

describe('the banner of the sessions list', () => {
  async function montar() {
    const router = createRouter({
      history: createMemoryHistory(),
      routes: [{ path: '/', component: { template: '<div />' } }, { path: '/ensaios/:id', name: 'ensaio', component: { template: '<div />' } }],
    })
    await router.push('/')
    wrapper = mount(EnsaiosView, {
      attachTo: document.body,
      global: { plugins: [router], stubs: { AppShell: { template: '<main><slot /></main>' } } },
    })
    await flushPromises()
  }
  beforeEach(() => {
    ensaiosService.listar.mockResolvedValue([])
    ensaiosService.resumo.mockResolvedValue({})
    publicacaoService.situacoes.mockResolvedValue({ online: true, ensaios: {} })
  })

  it('counts the sessions of other computers, opens the dialog, and reloads both lists after an import', async () => {
    nuvemService.listar.mockResolvedValue([daNuvem(7), daNuvem(8)])
    await montar()
    expect(texto()).toContain('2 ensaios seus estão em outro computador')
    expect(texto()).toContain('Foram publicados com a sua conta em outra máquina e ainda não estão aqui.')
    expect(texto()).not.toContain('Ensaios de outro computador')
    document.querySelector('#en-ver-nuvem').click()
    await flushPromises()
    expect(texto()).toContain('Ensaios de outro computador')

    nuvemService.importar.mockResolvedValue({ fase: 'baixando', feitos: 0, total: 6 })
    nuvemService.importacao.mockResolvedValue({ fase: 'concluida', feitos: 6, total: 6 })
    nuvemService.listar.mockResolvedValue([daNuvem(8)])
    bloco(7).querySelector('[data-trazer]').click()
    await flushPromises()
    botaoCom('Fechar').click()  // closing reloads the cloud list; the import goes on
    await flushPromises()
    expect(nuvemService.listar).toHaveBeenCalledTimes(2)
    await vi.advanceTimersByTimeAsync(1000)
    expect(ensaiosService.listar).toHaveBeenCalledTimes(2)
    expect(nuvemService.listar).toHaveBeenCalledTimes(3)
    expect(texto()).toContain('1 ensaio seu está em outro computador')
  })

  it('shows no banner when the list fails or is empty', async () => {
    nuvemService.listar.mockRejectedValue(new Error('offline'))
    await montar()
    expect(document.querySelector('[data-teste="banner-nuvem"]')).toBeNull()
  })
})
