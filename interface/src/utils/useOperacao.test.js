import { describe, expect, it } from 'vitest'
import { useOperacao } from './useOperacao'

describe('useOperacao', () => {
  it('is busy while the operation runs and answers that it worked', async () => {
    const { ocupado, erro, executar } = useOperacao('Não foi possível salvar')
    let ocupadoDurante
    const resultado = await executar(async () => {
      ocupadoDurante = ocupado.value
    })
    expect([resultado, ocupadoDurante, ocupado.value, erro.value]).toEqual([true, true, false, ''])
  })

  it.each([
    [new Error('CPF inválido'), 'CPF inválido'],
    [new Error(''), 'Não foi possível salvar'],
    ['texto solto', 'Não foi possível salvar'],
  ])('a failure (%j) leaves its message and the next run clears it', async (falha, mensagem) => {
    const { ocupado, erro, executar } = useOperacao('Não foi possível salvar')
    expect(await executar(() => Promise.reject(falha))).toBe(false)
    expect([ocupado.value, erro.value]).toEqual([false, mensagem])
    await executar(async () => expect(erro.value).toBe(''))
  })
})
