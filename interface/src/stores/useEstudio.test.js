import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok, falha, hostFora } from './__testes__/backendFalso'

const NULOS = {
  nome_fantasia: null, razao_social: null, cnpj: null, telefone: null, email: null, site: null,
  instagram: null, cidade: null, uf: null,
}

async function novaPagina({ comPerfil }) {
  vi.resetModules()
  localStorage.clear()
  if (comPerfil) localStorage.setItem('estudix.token', 'tok')
  const { useAutenticacao } = await import('./useAutenticacao')
  const { useEstudio } = await import('./useEstudio')
  await useAutenticacao().carregarPerfil()
  return useEstudio()
}

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  removerBackendFalso()
})

describe('nomeExibicao', () => {
  it.each([
    ['a stored trade name', { ...NULOS, nome_fantasia: 'Estúdio Luz' }, true, 'Estúdio Luz'],
    ['a record of nulls', NULOS, true, 'Ana Lima'],
    ['neither a trade name nor a profile', NULOS, false, ''],
  ])('with %s', async (_caso, registro, comPerfil, esperado) => {
    instalarBackendFalso({ 'GET /auth/me': ok({ id: 1, nome: 'Ana Lima' }), 'GET /estudio/': ok(registro) })
    const loja = await novaPagina({ comPerfil })
    await loja.carregar()
    expect(loja.nomeExibicao.value).toBe(esperado)
  })
})

describe('carregar, salvar and limpar', () => {
  it.each([['the backend refuses', falha(500, 'x')], ['the host fails', hostFora]])(
    'a failed load (%s) answers false and still marks the store loaded, with no record',
    async (_caso, tratador) => {
      instalarBackendFalso({ 'GET /auth/me': ok({ id: 1, nome: 'Ana' }), 'GET /estudio/': tratador })
      const loja = await novaPagina({ comPerfil: true })
      await expect(loja.carregar()).resolves.toBe(false)
      expect(loja.carregado.value).toBe(true)
      expect(loja.estudio.value).toBeNull()
      expect(loja.nomeExibicao.value).toBe('Ana')
    },
  )

  it('keeps the reply of a save; a failed save rejects and keeps the previous record', async () => {
    const backend = instalarBackendFalso({
      'GET /auth/me': ok({ id: 1, nome: 'Ana' }),
      'GET /estudio/': ok({ ...NULOS, nome_fantasia: 'Antigo' }),
      'PUT /estudio/': ({ body }) => ({ status: 200, corpo: { ...body, cidade: 'Recife' } }),
    })
    const loja = await novaPagina({ comPerfil: true })
    await loja.carregar()
    await loja.salvar({ ...NULOS, nome_fantasia: 'Novo' })
    expect(loja.estudio.value).toMatchObject({ nome_fantasia: 'Novo', cidade: 'Recife' })

    backend.rotas['PUT /estudio/'] = falha(422, 'Informe o nome do estúdio')
    await expect(loja.salvar({ ...NULOS })).rejects.toMatchObject({ message: 'Informe o nome do estúdio' })
    expect(loja.nomeExibicao.value).toBe('Novo')

    loja.limpar()
    expect([loja.estudio.value, loja.carregado.value, loja.nomeExibicao.value]).toEqual([null, false, 'Ana'])
  })
})
