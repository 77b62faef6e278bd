import { describe, expect, it } from 'vitest'
import { criarRespostaMaisRecente } from './respostaMaisRecente.js'

function atrasado(valor, ms) {
  return new Promise((resolver) => setTimeout(() => resolver(valor), ms))
}

describe('criarRespostaMaisRecente', () => {
  it('the answer of the latest request wins whatever the order they arrive in', async () => {
    const recente = criarRespostaMaisRecente()
    const aplicadas = []
    async function carregar(valor, ms) {
      const valeAinda = recente.nova()
      const resposta = await atrasado(valor, ms)
      if (valeAinda()) aplicadas.push(resposta)
    }
    await Promise.all([carregar('primeira', 30), carregar('segunda', 1), carregar('terceira', 15)])
    expect(aplicadas).toEqual(['terceira'])
  })

  it('descartar makes the request in flight stale', () => {
    const recente = criarRespostaMaisRecente()
    const valeAinda = recente.nova()
    recente.descartar()
    expect(valeAinda()).toBe(false)
    expect(recente.nova()()).toBe(true)
  })
})
