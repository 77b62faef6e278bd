import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'

vi.mock('@/services/clientes.service', () => ({
  clientesService: {
    listar: vi.fn(),
    obter: vi.fn(),
    criar: vi.fn(),
    atualizar: vi.fn(),
    excluir: vi.fn(),
    comDocumento: vi.fn(),
    criarEndereco: vi.fn(),
    atualizarEndereco: vi.fn(),
    excluirEndereco: vi.fn(),
  },
}))
vi.mock('@/services/cep.service', () => ({ cepService: { buscar: vi.fn() } }))
import { clientesService } from '@/services/clientes.service'
import { ApiError } from '@/api'
import ClientesView from './ClientesView.vue'
import { campo, enviarFormulario, preencher } from '../__testes__/formularioDom'

function registro(id, nome, campos = {}) {
  return {
    id, nome, tipo: 'pf', ativo: true, email: null, telefone: null, observacoes: null, criado_em: '2024-03-05T10:00:00',
    pf: { cpf: '52998224725', rg: null, data_nascimento: null }, pj: null, enderecos: [], ...campos,
  }
}

const cadastro = [
  registro(1, 'Bruno', { telefone: '11987654321' }),
  registro(2, 'Ana', { email: 'ana@x.com' }),
  registro(3, 'Norte Ltda', { tipo: 'pj', pf: null, pj: { cnpj: '11222333000181', razao_social: 'Norte', inscricao_estadual: null, contato_nome: null } }),
  registro(4, 'Velho', { ativo: false }),
]

let wrapper
async function montar() {
  wrapper = mount(ClientesView, { attachTo: document.body, global: { stubs: { AppShell: { template: '<main><slot /></main>' } } } })
  await flushPromises()
}

const nomesNaLista = () => wrapper.findAll('[data-cliente-id]').map((linha) => linha.text())

beforeEach(() => {
  vi.clearAllMocks()
  clientesService.listar.mockResolvedValue(cadastro)
  clientesService.obter.mockImplementation(async (id) => cadastro.find((c) => c.id === id))
  clientesService.comDocumento.mockResolvedValue([])
})
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

describe('ClientesView list', () => {
  it('loads everything once and filters on the page with the cards, the segments and the inactive toggle', async () => {
    await montar()
    expect(clientesService.listar).toHaveBeenCalledWith('', true)
    expect(nomesNaLista()).toEqual(['AAnaPFana@x.com', 'BBrunoPF(11) 98765-4321', 'NNorte LtdaPJsem contato'])

    await wrapper.find('[data-teste="cartao-pj"]').trigger('click')
    expect(nomesNaLista()).toHaveLength(1)
    await wrapper.find('[data-teste="cartao-pj"]').trigger('click')
    expect(nomesNaLista()).toHaveLength(3)

    const inativos = wrapper.find('#cl-inativos')
    expect(inativos.text()).toBe('Inativos (1)')
    await inativos.trigger('click')
    expect(nomesNaLista()).toHaveLength(4)

    await wrapper.find('#cl-busca').setValue('zzz')
    expect(wrapper.text()).toContain('Nenhum resultado')
    expect(clientesService.listar).toHaveBeenCalledTimes(1)
  })

  it('invites to create the first client when there is none, and shows a failed load', async () => {
    clientesService.listar.mockResolvedValueOnce([])
    await montar()
    expect(wrapper.text()).toContain('Nenhum cliente ainda')
    wrapper.unmount()

    clientesService.listar.mockRejectedValueOnce(new ApiError(500, 'Banco indisponível'))
    await montar()
    expect(wrapper.text()).toContain('Não foi possível carregar os clientes')
    expect(wrapper.text()).toContain('Banco indisponível')
  })
})

describe('ClientesView actions', () => {
  async function selecionar(id) {
    await wrapper.find(`[data-cliente-id="${id}"]`).trigger('click')
    await flushPromises()
  }

  function botao(texto) {
    return wrapper.findAll('button').find((b) => b.text() === texto)
  }

  it('deletes only after the confirmation, then clears the selection and reloads', async () => {
    await montar()
    await selecionar(1)
    const confirmar = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValueOnce(true)

    await botao('Excluir').trigger('click')
    expect(confirmar).toHaveBeenLastCalledWith('Excluir Bruno? Isso apaga os dados e endereços. Se o cliente tem ensaios, prefira "Desativar".')
    expect(clientesService.excluir).not.toHaveBeenCalled()

    await botao('Excluir').trigger('click')
    await flushPromises()
    expect(clientesService.excluir).toHaveBeenCalledWith(1)
    expect(clientesService.listar).toHaveBeenCalledTimes(2)
    expect(wrapper.text()).toContain('Selecione um cliente pra ver os detalhes')
  })

  it('shows a refused action in the floating alert until the next action', async () => {
    await montar()
    await selecionar(2)
    vi.spyOn(window, 'confirm').mockReturnValue(true)
    clientesService.excluir.mockRejectedValueOnce(new ApiError(409, 'Cliente tem ensaios. Use "Desativar".'))

    await botao('Excluir').trigger('click')
    await flushPromises()
    expect(wrapper.find('.fixed [role="alert"]').text()).toContain('Use "Desativar"')

    clientesService.atualizar.mockResolvedValue(null)
    await botao('Desativar').trigger('click')
    await flushPromises()
    expect(clientesService.atualizar).toHaveBeenCalledWith(2, { ativo: false })
    expect(wrapper.find('.fixed [role="alert"]').exists()).toBe(false)
  })

  it('makes an address principal by sending it back with the flag set', async () => {
    const endereco = { id: 5, rotulo: 'Comercial', cep: '01310100', logradouro: 'Rua', numero: '1', complemento: null, bairro: null, cidade: 'SP', uf: 'SP', principal: false }
    clientesService.obter.mockResolvedValue(registro(2, 'Ana', { enderecos: [endereco] }))
    await montar()
    await selecionar(2)
    await wrapper.find('button[title="Tornar principal"]').trigger('click')
    await flushPromises()
    const { id, ...corpo } = endereco
    expect(clientesService.atualizarEndereco).toHaveBeenCalledWith(2, id, { ...corpo, principal: true })
    expect(clientesService.obter).toHaveBeenCalledTimes(2)
  })

  it.each([
    ['refused: nothing is saved and the dialog stays', false, 0, true],
    ['confirmed: the duplicate is saved', true, 1, false],
  ])('a CPF another client has warns with its name; %s', async (_caso, confirma, criados, dialogoAberto) => {
    clientesService.comDocumento.mockResolvedValue([{ id: 1, nome: 'Bruno', ativo: true }, { id: 4, nome: 'Velho', ativo: false }])
    clientesService.criar.mockResolvedValue({ id: 9 })
    clientesService.obter.mockResolvedValue(registro(9, 'Rita'))
    const confirmar = vi.spyOn(window, 'confirm').mockReturnValue(confirma)
    await montar()
    await wrapper.findAll('button').find((b) => b.text().includes('Novo cliente')).trigger('click')
    await flushPromises()
    await preencher({ 'cl-nome': 'Rita', 'cl-cpf': '52998224725' })
    await enviarFormulario('form-cliente')
    await flushPromises()
    expect(clientesService.comDocumento).toHaveBeenCalledWith('52998224725', null)
    expect(confirmar).toHaveBeenCalledWith(
      'Este CPF já está cadastrado para os clientes Bruno e Velho (inativo). Salvar mesmo assim?')
    expect(clientesService.criar).toHaveBeenCalledTimes(criados)
    expect(Boolean(campo('cl-nome'))).toBe(dialogoAberto)
  })
})
