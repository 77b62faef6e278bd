import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'

vi.mock('@/services/clientes.service', () => ({
  clientesService: { listar: vi.fn(), obter: vi.fn(), exportarDados: vi.fn(), excluirDadosPessoais: vi.fn() },
}))
vi.mock('@/services/cep.service', () => ({ cepService: { buscar: vi.fn() } }))
vi.mock('@/api', async (original) => ({ ...(await original()), salvarDialogo: vi.fn() }))
import { clientesService } from '@/services/clientes.service'
import { salvarDialogo } from '@/api'
import ClientesView from './ClientesView.vue'

const joana = {
  id: 7, nome: 'Joana', tipo: 'pf', ativo: true, email: 'joana@x.com', telefone: null, observacoes: null,
  criado_em: '2024-03-05T10:00:00', anonimizado_em: null, pf: { cpf: '52998224725', rg: null, data_nascimento: null },
  pj: null, enderecos: [],
}
const removida = { ...joana, nome: 'Cliente removido #7', email: null, ativo: false, anonimizado_em: '2026-03-10T09:00:00' }

let wrapper
let atual
async function abrirJoana() {
  wrapper = mount(ClientesView, { attachTo: document.body, global: { stubs: { AppShell: { template: '<main><slot /></main>' } } } })
  await flushPromises()
  await wrapper.find('[data-cliente-id="7"]').trigger('click')
  await flushPromises()
}
const botao = (teste) => document.body.querySelector(`[data-teste="${teste}"]`)

beforeEach(() => {
  vi.clearAllMocks()
  atual = joana
  clientesService.listar.mockImplementation(async () => [atual])
  clientesService.obter.mockImplementation(async () => atual)
})
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
})

describe('a client data request on the clients screen', () => {
  it('exports to the path the save dialog answers, says when the platform was out of reach, and stops on cancel', async () => {
    await abrirJoana()
    salvarDialogo.mockResolvedValueOnce(null)
    botao('exportar-dados').click()
    await flushPromises()
    expect(clientesService.exportarDados).not.toHaveBeenCalled()

    salvarDialogo.mockResolvedValueOnce('/home/ana/joana.zip')
    clientesService.exportarDados.mockResolvedValue({
      arquivo: '/home/ana/joana.zip', plataforma: { online: false, mensagem: 'A vitrine não respondeu.' },
    })
    botao('exportar-dados').click()
    await flushPromises()
    expect(salvarDialogo.mock.calls[1][0].defaultPath).toBe('dados-cliente-7.zip')
    expect(clientesService.exportarDados).toHaveBeenCalledWith(7, '/home/ana/joana.zip')
    expect(botao('aviso-dados').textContent).toContain('Dados exportados em /home/ana/joana.zip. A vitrine não respondeu.')
  })

  it('erases after the confirmation, with the photos when ticked, and then shows the anonymised record', async () => {
    await abrirJoana()
    botao('excluir-dados').click()
    await flushPromises()
    expect(botao('exclusao-dados').textContent).toContain('Cliente removido #7')
    document.body.querySelector('#ex-apagar-fotos').click()
    clientesService.excluirDadosPessoais.mockImplementation(async () => {
      atual = removida
      return { resumo: 'Dados pessoais excluídos; 3 fotos apagadas.', plataforma: { anonimizado: true, mensagem: '' } }
    })
    botao('confirmar-exclusao').click()
    await flushPromises()

    expect(clientesService.excluirDadosPessoais).toHaveBeenCalledWith(7, true)
    expect(botao('exclusao-dados')).toBeNull()
    expect(botao('dados-excluidos')).not.toBeNull()
    expect(botao('excluir-dados')).toBeNull()
    expect(document.body.textContent).not.toContain('Endereços')
    expect(botao('aviso-dados').textContent).toContain('3 fotos apagadas')
  })

  it('keeps the dialog open with the backend message when the erasure fails', async () => {
    await abrirJoana()
    botao('excluir-dados').click()
    await flushPromises()
    clientesService.excluirDadosPessoais.mockRejectedValue(new Error('Os dados pessoais deste cliente já foram excluídos.'))
    botao('confirmar-exclusao').click()
    await flushPromises()
    expect(botao('exclusao-dados').textContent).toContain('já foram excluídos')
  })
})
