import { afterEach, describe, expect, it, vi } from 'vitest'

vi.mock('@/services/agendamentos.service', () => ({
  agendamentosService: { listar: vi.fn(), resumo: vi.fn(), atualizar: vi.fn(), criar: vi.fn() },
}))

import { agendamentosService } from '@/services/agendamentos.service'
import { useAgenda } from './useAgenda'

afterEach(() => vi.clearAllMocks())

const de = new Date(2026, 2, 2)
const ate = new Date(2026, 2, 9)

describe('useAgenda', () => {
  it('loads the range as local date-time texts and keeps the old data with the message when a load fails', async () => {
    agendamentosService.listar.mockResolvedValueOnce([{ id: 1 }])
    agendamentosService.resumo.mockResolvedValue({ hoje: 1 })
    const agenda = useAgenda()
    await agenda.carregar(de, ate)
    expect(agendamentosService.listar).toHaveBeenCalledWith('2026-03-02T00:00:00', '2026-03-09T00:00:00')
    expect(agendamentosService.resumo.mock.calls[0][0]).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:00$/)

    agendamentosService.listar.mockRejectedValueOnce(new Error('Backend fora do ar'))
    await agenda.recarregar()
    expect([agenda.agendamentos.value, agenda.resumo.value, agenda.erro.value]).toEqual([[{ id: 1 }], { hoje: 1 }, 'Backend fora do ar'])
  })

  it('lets only the latest range land, and reloads it after a change', async () => {
    let antigo
    agendamentosService.resumo.mockResolvedValue({})
    agendamentosService.listar.mockImplementationOnce(() => new Promise((r) => (antigo = r)))
    agendamentosService.listar.mockResolvedValueOnce([{ id: 2 }])
    const agenda = useAgenda()
    const primeira = agenda.carregar(de, ate)
    await agenda.carregar(ate, new Date(2026, 2, 16))
    antigo([{ id: 1 }])
    await primeira
    expect(agenda.agendamentos.value).toEqual([{ id: 2 }])

    agendamentosService.listar.mockResolvedValueOnce([{ id: 2, status: 'cancelado' }])
    await agenda.mudarStatus(2, 'cancelado')
    expect(agendamentosService.atualizar).toHaveBeenCalledWith(2, { status: 'cancelado' })
    expect(agendamentosService.listar).toHaveBeenLastCalledWith('2026-03-09T00:00:00', '2026-03-16T00:00:00')
    expect(agenda.agendamentos.value).toEqual([{ id: 2, status: 'cancelado' }])
  })
})
