import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'

vi.mock('@/services/financeiro.service', () => ({
  financeiroService: { categorias: vi.fn(), criarCategoria: vi.fn(), atualizarCategoria: vi.fn() },
}))
import { financeiroService } from '@/services/financeiro.service'
import { ApiError } from '@/api'
import CategoriasPainel from './CategoriasPainel.vue'

let wrapper
async function montar() {
  wrapper = mount(CategoriasPainel, { attachTo: document.body })
  await flushPromises()
}
const linha = (id) => wrapper.find(`[data-categoria-id="${id}"]`)
const botao = (elemento, texto) => elemento.findAll('button').find((b) => b.text() === texto)

beforeEach(() => {
  vi.clearAllMocks()
  financeiroService.categorias.mockResolvedValue([
    { id: 1, tipo: 'receber', nome: 'Sinal', ativo: true },
    { id: 2, tipo: 'pagar', nome: 'Aluguel', ativo: false },
  ])
})
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

describe('CategoriasPainel', () => {
  it('lists both kinds with inactive ones faded, and toggles the flag alone', async () => {
    await montar()
    expect(financeiroService.categorias).toHaveBeenCalledWith(true)
    expect(wrapper.find('[data-tipo="receber"]').text()).toContain('Sinal e parcela são usadas pelos contratos')
    expect(linha(2).classes()).toContain('opacity-50')
    await botao(linha(2), 'Reativar').trigger('click')
    await flushPromises()
    expect(financeiroService.atualizarCategoria).toHaveBeenCalledWith(2, { ativo: true })
    expect(financeiroService.categorias).toHaveBeenCalledTimes(2)
  })

  it('adds to its own card only, ignoring blanks, and keeps the name when the backend refuses it', async () => {
    await montar()
    await wrapper.find('#cat-pagar').setValue('   ')
    await wrapper.find('[data-tipo="pagar"] form').trigger('submit')
    expect(financeiroService.criarCategoria).not.toHaveBeenCalled()

    await wrapper.find('#cat-receber').setValue('Sobra')
    await wrapper.find('#cat-pagar').setValue(' Combustível ')
    await wrapper.find('[data-tipo="pagar"] form').trigger('submit')
    await flushPromises()
    expect(financeiroService.criarCategoria).toHaveBeenCalledWith('pagar', 'Combustível')
    expect(wrapper.find('#cat-pagar').element.value).toBe('')
    expect(wrapper.find('#cat-receber').element.value).toBe('Sobra')

    financeiroService.criarCategoria.mockRejectedValueOnce(new ApiError(409, 'Já existe uma categoria com esse nome.'))
    await wrapper.find('[data-tipo="receber"] form').trigger('submit')
    await flushPromises()
    expect(wrapper.find('[role="alert"]').text()).toContain('Já existe uma categoria com esse nome.')
    expect(wrapper.find('#cat-receber').element.value).toBe('Sobra')
  })

  it.each([
    [null, false],
    ['  ', false],
    [' Sinal ', false],
    [' Entrada ', true],
  ])('renaming with the answer %j sends a change: %s', async (resposta, envia) => {
    await montar()
    vi.spyOn(window, 'prompt').mockReturnValue(resposta)
    await botao(linha(1), 'Sinal').trigger('click')
    await flushPromises()
    expect(window.prompt).toHaveBeenCalledWith('Novo nome:', 'Sinal')
    if (envia) expect(financeiroService.atualizarCategoria).toHaveBeenCalledWith(1, { nome: 'Entrada' })
    else expect(financeiroService.atualizarCategoria).not.toHaveBeenCalled()
  })
})
