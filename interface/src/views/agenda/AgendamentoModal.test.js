import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { campo, enviarFormulario, erroDe, preencher } from '../__testes__/formularioDom'

vi.mock('@/services/agendamentos.service', () => ({ agendamentosService: { conflitos: vi.fn() } }))
vi.mock('@/services/clientes.service', () => ({ clientesService: { listar: vi.fn(), obter: vi.fn() } }))

import { agendamentosService } from '@/services/agendamentos.service'
import { clientesService } from '@/services/clientes.service'
import AgendamentoModal from './AgendamentoModal.vue'

const endereco = (id, rotulo, principal = false) => ({
  id, rotulo, logradouro: `Rua ${id}`, numero: '10', cidade: 'Niterói', uf: 'RJ', principal,
})
const clientes = {
  4: { id: 4, nome: 'Marina', enderecos: [endereco(40, 'Casa'), endereco(41, null, true)] },
  5: { id: 5, nome: 'Rui', enderecos: [endereco(50, 'Estúdio', true)] },
}

let wrapper
beforeEach(() => {
  clientesService.listar.mockResolvedValue(Object.values(clientes))
  clientesService.obter.mockImplementation(async (id) => clientes[id])
  agendamentosService.conflitos.mockResolvedValue([])
})
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
  vi.clearAllMocks()
})

async function abrir(agendamento = null, inicioSugerido = new Date(2026, 2, 4, 14, 0)) {
  wrapper = mount(AgendamentoModal, { props: { modelValue: true, agendamento, inicioSugerido }, attachTo: document.body })
  await flushPromises()
}
const texto = () => document.body.textContent

describe('AgendamentoModal', () => {
  it('starts a new session at the suggested moment for an hour, and the kind sets the length', async () => {
    await abrir()
    expect([campo('ag-data').value, campo('ag-inicio').value, campo('ag-fim').value]).toEqual(['04/03/2026', '14:00', '15:00'])
    expect(agendamentosService.conflitos).toHaveBeenLastCalledWith('2026-03-04T14:00:00', '2026-03-04T15:00:00', null)
    await preencher({ 'ag-tipo': 'reuniao' })
    expect(campo('ag-fim').value).toBe('14:30')
  })

  it('keeps the times of an existing appointment when its kind changes, and ignores itself in the check', async () => {
    await abrir({ id: 9, tipo: 'sessao', titulo: 'X', inicio: '2026-03-04T10:00:00', fim: '2026-03-04T12:00:00', cliente_id: 4,
      endereco_id: 40, local_texto: null, status: 'confirmado', observacoes: null, ensaio_id: null })
    await preencher({ 'ag-tipo': 'entrega' })
    expect(campo('ag-fim').value).toBe('12:00')
    expect(campo('ag-endereco').value).not.toBe('')
    expect(agendamentosService.conflitos).toHaveBeenLastCalledWith('2026-03-04T10:00:00', '2026-03-04T12:00:00', 9)
    expect(texto()).toContain('Realizado → criar ensaio')
    expect(texto()).toContain('Confirmado')
  })

  it('chooses the principal address of the chosen client and sends the typed place with "Outro local"', async () => {
    await abrir()
    await preencher({ 'ag-titulo': 'Ensaio', 'ag-cliente': '4' })
    await flushPromises()
    const opcoes = [...campo('ag-endereco').options].map((o) => o.textContent.trim())
    expect(opcoes).toEqual(['Outro local (digitar)', 'Casa — Rua 40, 10 · Niterói/RJ', 'Rua 41, 10 · Niterói/RJ'])
    await enviarFormulario('form-agendamento')
    expect(wrapper.emitted('salvar')[0][0]).toMatchObject({ cliente_id: 4, endereco_id: 41, local_texto: null })

    campo('ag-endereco').selectedIndex = 0
    campo('ag-endereco').dispatchEvent(new Event('change'))
    await flushPromises()
    await preencher({ 'ag-local': ' Praia de Icaraí ' })
    await enviarFormulario('form-agendamento')
    expect(wrapper.emitted('salvar')[1][0]).toMatchObject({ cliente_id: 4, endereco_id: null, local_texto: 'Praia de Icaraí' })
  })

  it('shows only the answer for the latest interval, and says so when the check fails', async () => {
    let responderAntigo
    agendamentosService.conflitos.mockImplementationOnce(() => new Promise((r) => (responderAntigo = r)))
    await abrir()
    agendamentosService.conflitos.mockResolvedValueOnce([
      { id: 2, inicio: '2026-03-04T14:30:00', fim: '2026-03-04T15:30:00', titulo: 'Reunião', cliente_nome: 'Rui' },
    ])
    await preencher({ 'ag-fim': '15:30' })
    await flushPromises()
    responderAntigo([])
    await flushPromises()
    expect(texto()).toContain('Esse horário cruza com outro compromisso')
    expect(texto()).toContain('14:30–15:30 · Reunião — Rui')

    agendamentosService.conflitos.mockRejectedValueOnce(new Error('fora do ar'))
    await preencher({ 'ag-fim': '16:00' })
    await flushPromises()
    expect(texto()).not.toContain('Esse horário cruza')
    expect(texto()).toContain('Não foi possível verificar conflitos agora')
  })

  it('refuses 23:30 to 00:30 without sending or checking it', async () => {
    await abrir(null, new Date(2026, 2, 4, 23, 30))
    expect(campo('ag-fim').value).toBe('00:30')
    expect(agendamentosService.conflitos).not.toHaveBeenCalled()
    await preencher({ 'ag-titulo': 'Tarde demais' })
    await enviarFormulario('form-agendamento')
    expect(erroDe('ag-fim')).toBe('O fim precisa ser depois do início')
    expect(wrapper.emitted('salvar')).toBeUndefined()
  })

  it('asks before discarding only after a real edit, not for the address it chose itself on opening', async () => {
    const confirmar = vi.spyOn(window, 'confirm').mockReturnValue(false)
    const escape = () => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))
    await abrir({ id: 9, tipo: 'sessao', titulo: 'X', inicio: '2026-03-04T10:00:00', fim: '2026-03-04T12:00:00', cliente_id: 5,
      endereco_id: null, local_texto: null, status: 'pendente', observacoes: null, ensaio_id: null })
    expect(campo('ag-endereco').value).not.toBe('')
    await preencher({ 'ag-titulo': 'Y' })
    escape()
    await flushPromises()
    expect(confirmar).toHaveBeenCalledWith('Descartar as alterações?')
    expect(wrapper.emitted('update:modelValue')).toBeUndefined()
    await preencher({ 'ag-titulo': 'X' })
    escape()
    await flushPromises()
    expect(confirmar).toHaveBeenCalledTimes(1)
    expect(wrapper.emitted('update:modelValue')[0]).toEqual([false])
    confirmar.mockRestore()
  })
})
