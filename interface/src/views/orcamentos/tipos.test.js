import { describe, it, expect } from 'vitest'
import { mensagemAceite } from './tipos'

describe('accepted quote message', () => {
  it.each([
    [{ ensaio_id: 3, agendamento_id: 9 }, 'Ensaio e agendamento foram criados.'],
    [{ ensaio_id: 3, agendamento_id: null }, 'O ensaio foi criado. Nenhum compromisso foi agendado.'],
    [{ ensaio_id: null, agendamento_id: null }, 'Nada foi criado na agenda nem nos ensaios.'],
  ])('says what was created (%o)', (registro, mensagem) => {
    expect(mensagemAceite(registro)).toBe(mensagem)
  })
})
