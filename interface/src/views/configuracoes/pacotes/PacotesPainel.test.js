import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'

vi.mock('@/services/pacotes.service', () => ({
  pacotesService: { listar: vi.fn(), criar: vi.fn(), atualizar: vi.fn(), excluir: vi.fn() },
}))
import { pacotesService } from '@/services/pacotes.service'
import { ApiError } from '@/api'
import PacotesPainel from './PacotesPainel.vue'

function pacote(id, nome, campos = {}) {
  return { id, nome, descricao: null, categoria: null, fotos_incluidas: 10, preco: 500, preco_foto_extra: null, ativo: true, ...campos }
}

let wrapper
async function montar() {
  wrapper = mount(PacotesPainel, { attachTo: document.body })
  await flushPromises()
}

const cartoes = () => wrapper.findAll('[data-pacote-id]')
const botaoDo = (cartao, texto) => cartao.findAll('button').find((b) => b.text() === texto || b.attributes('title') === texto)

beforeEach(() => {
  vi.clearAllMocks()
})
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

describe('PacotesPainel', () => {
  it('shows the empty state while only inactive packages exist, and shows them dimmed when asked', async () => {
    pacotesService.listar.mockResolvedValue([pacote(1, 'Antigo', { ativo: false })])
    await montar()
    expect(pacotesService.listar).toHaveBeenCalledWith(true)
    expect(wrapper.text()).toContain('Nenhum pacote ainda')

    await wrapper.find('#pc-mostrar-inativos').setValue(true)
    const [cartao] = cartoes()
    expect(cartao.classes()).toContain('opacity-60')
    expect(cartao.text()).toContain('Inativo')
    expect(cartao.text()).toContain('Reativar')
  })

  it('writes the card with its category, photos and an extra only when offered', async () => {
    pacotesService.listar.mockResolvedValue([
      pacote(1, 'Essencial', { preco: 800, fotos_incluidas: 20, preco_foto_extra: 25, categoria: 'studio' }),
      pacote(2, 'Simples', { preco: 300, fotos_incluidas: 5 }),
    ])
    await montar()
    const [essencial, simples] = cartoes().map((c) => c.text().replace(/\s+/g, ' '))
    expect(essencial).toMatch(/Essencial.*Ensaio Studio.*R\$\s800,00.*20 fotos incluídas.*extra R\$\s25,00/)
    expect(simples).toContain('Qualquer categoria')
    expect(simples).not.toContain('extra')
  })

  it('deactivates with only the flag and deletes only after the confirmation', async () => {
    pacotesService.listar.mockResolvedValue([pacote(7, 'Premium')])
    await montar()
    pacotesService.listar.mockResolvedValue([pacote(7, 'Premium', { ativo: false }), pacote(8, 'Outro')])
    await botaoDo(cartoes()[0], 'Desativar').trigger('click')
    await flushPromises()
    expect(pacotesService.atualizar).toHaveBeenCalledWith(7, { ativo: false })
    expect(pacotesService.listar).toHaveBeenCalledTimes(2)
    // Kept in place under the pointer, dimmed; gone once the pointer leaves the cards.
    expect(cartoes().map((c) => c.attributes('data-pacote-id'))).toEqual(['7', '8'])
    await cartoes()[0].element.parentElement.dispatchEvent(new MouseEvent('mouseleave'))
    await flushPromises()
    expect(cartoes().map((c) => c.attributes('data-pacote-id'))).toEqual(['8'])
    pacotesService.listar.mockResolvedValue([pacote(7, 'Premium')])
    await wrapper.find('#pc-mostrar-inativos').setValue(true)

    const confirmar = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValueOnce(true)
    await botaoDo(cartoes()[0], 'Excluir').trigger('click')
    expect(confirmar).toHaveBeenCalledWith('Excluir o pacote "Premium"? Se ele já foi usado em ensaios, prefira desativar.')
    expect(pacotesService.excluir).not.toHaveBeenCalled()

    pacotesService.excluir.mockRejectedValueOnce(new ApiError(409, 'Pacote usado em ensaios'))
    await botaoDo(cartoes()[0], 'Excluir').trigger('click')
    await flushPromises()
    expect(pacotesService.excluir).toHaveBeenCalledWith(7)
    expect(wrapper.find('.fixed [role="alert"]').text()).toContain('Pacote usado em ensaios')
  })

  it('keeps the dialog open with the error when saving fails, and closes it after a save', async () => {
    pacotesService.listar.mockResolvedValue([pacote(4, 'Casamento', { preco: 3000 })])
    await montar()
    await botaoDo(cartoes()[0], 'Editar').trigger('click')
    const formulario = document.getElementById('form-pacote')

    pacotesService.atualizar.mockRejectedValueOnce('queda')
    formulario.dispatchEvent(new Event('submit'))
    await flushPromises()
    expect(document.body.textContent).toContain('Não foi possível salvar')

    formulario.dispatchEvent(new Event('submit'))
    await flushPromises()
    expect(pacotesService.atualizar).toHaveBeenLastCalledWith(4, expect.objectContaining({ nome: 'Casamento', preco: 3000 }))
    expect(document.getElementById('form-pacote')).toBe(null)
  })
})
