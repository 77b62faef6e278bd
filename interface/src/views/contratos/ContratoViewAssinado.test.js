import { afterEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'

vi.mock('vue-router', () => ({ useRoute: () => ({ params: { id: '5' } }), useRouter: () => ({ push: vi.fn() }) }))
vi.mock('@/services/contratos.service', () => ({ contratosService: { obter: vi.fn(), listarModelos: vi.fn() } }))
vi.mock('@/services/documentosOnline.service', () => ({ documentosOnlineService: { obter: vi.fn() } }))
import { contratosService } from '@/services/contratos.service'
import { documentosOnlineService } from '@/services/documentosOnline.service'
import ContratoView from './ContratoView.vue'

const assinado = { id: 5, numero: 12, status: 'assinado', corpo: 'Texto', cliente_nome: 'Ana Souza', categoria: 'studio',
  data_evento: '2027-03-20', local: null, valor_total: 1000, modelo_id: null, assinado_por: 'Ana Souza',
  assinado_em: '2027-03-15T12:00:00' }

let wrapper
afterEach(() => {
  wrapper.unmount()
  vi.restoreAllMocks()
})

async function banner(contrato, estadoOnline) {
  contratosService.obter.mockResolvedValue(contrato)
  contratosService.listarModelos.mockResolvedValue([])
  if (estadoOnline instanceof Error) documentosOnlineService.obter.mockRejectedValue(estadoOnline)
  else documentosOnlineService.obter.mockResolvedValue(estadoOnline)
  wrapper = mount(ContratoView, { global: { stubs: { AppShell: { template: '<main><slot /></main>' } } } })
  await flushPromises()
  return wrapper.text()
}

describe('ContratoView signed banner', () => {
  it.each([
    ['signed through its link', { ...assinado, meio_assinatura: 'outro' }, { publicacao: null, evidencia: { nome: 'Ana Souza' } },
      'Assinado online por Ana Souza em 15/03/2027'],
    ['signed by hand as "outro"', { ...assinado, meio_assinatura: 'outro' }, { publicacao: null, evidencia: null },
      'Outro por Ana Souza em 15/03/2027'],
    ['signed on paper', { ...assinado, meio_assinatura: 'papel' }, { publicacao: null, evidencia: null },
      'Assinou no papel por Ana Souza em 15/03/2027'],
    ['platform state unreadable', { ...assinado, meio_assinatura: 'outro' }, new Error('offline'),
      'Outro por Ana Souza em 15/03/2027'],
  ])('%s', async (_caso, contrato, estadoOnline, esperado) => {
    expect((await banner(contrato, estadoOnline)).replace(/\s+/g, ' ')).toContain(esperado)
  })
})
