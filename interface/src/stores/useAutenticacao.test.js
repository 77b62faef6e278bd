import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok, falha, hostFora, esvaziarFila } from './__testes__/backendFalso'

const PERFIL = { id: 7, nome: 'Ana Lima', email: 'ana@exemplo.com' }

// The store is one shared instance per page: each test loads a fresh copy, as a restarted app would.
async function novaPagina() {
  vi.resetModules()
  const { useAutenticacao } = await import('./useAutenticacao')
  return useAutenticacao()
}

beforeEach(() => {
  localStorage.clear()
  vi.useFakeTimers()
})
afterEach(() => {
  vi.useRealTimers()
  removerBackendFalso()
})

describe('carregarPerfil', () => {
  it('makes no request without a stored token', async () => {
    const backend = instalarBackendFalso({ 'GET /auth/me': ok(PERFIL) })
    const auth = await novaPagina()
    await auth.carregarPerfil()
    expect(backend.chamadas).toEqual([])
    expect(auth.estaLogado.value).toBe(false)
  })

  it('loads the profile with the stored token; a restart forgets the offline mode', async () => {
    localStorage.setItem('estudix.token', 'tok-1')
    const backend = instalarBackendFalso({ 'GET /auth/me': ok(PERFIL) })
    const auth = await novaPagina()
    expect(auth.estaLogado.value).toBe(true)
    await auth.carregarPerfil()
    expect(auth.fotografo.value).toEqual(PERFIL)
    expect(auth.modoLogin.value).toBeNull()
    expect(backend.chamadas[0].token).toBe('tok-1')
  })

  it('ends the session on a 401 without retrying', async () => {
    localStorage.setItem('estudix.token', 'vencido')
    const backend = instalarBackendFalso({ 'GET /auth/me': falha(401, 'Sessão expirada') })
    const auth = await novaPagina()
    await auth.carregarPerfil()
    await vi.advanceTimersByTimeAsync(20_000)
    expect(backend.contar('GET /auth/me')).toBe(1)
    expect(auth.token.value).toBeNull()
    expect(auth.estaLogado.value).toBe(false)
    expect(localStorage.getItem('estudix.token')).toBeNull()
  })

  it.each([
    ['the host cannot reach the backend', hostFora],
    ['the backend answers 500', falha(500, 'Erro interno')],
  ])('tries exactly 5 times, 1.5 s apart, when %s, and never rejects', async (_caso, tratador) => {
    localStorage.setItem('estudix.token', 'tok')
    const backend = instalarBackendFalso({ 'GET /auth/me': tratador })
    const auth = await novaPagina()
    await expect(auth.carregarPerfil()).resolves.toBeUndefined()
    expect(backend.contar('GET /auth/me')).toBe(1)
    for (let tentativa = 2; tentativa <= 5; tentativa += 1) {
      await vi.advanceTimersByTimeAsync(1499)
      expect(backend.contar('GET /auth/me')).toBe(tentativa - 1)
      await vi.advanceTimersByTimeAsync(1)
      expect(backend.contar('GET /auth/me')).toBe(tentativa)
    }
    await vi.advanceTimersByTimeAsync(60_000)
    expect(backend.contar('GET /auth/me')).toBe(5)
    expect(auth.fotografo.value).toBeNull()
    expect(auth.estaLogado.value).toBe(true)
  })

  it('a retry that finds the session ended does nothing', async () => {
    localStorage.setItem('estudix.token', 'tok')
    const backend = instalarBackendFalso({ 'GET /auth/me': hostFora })
    const auth = await novaPagina()
    await auth.carregarPerfil()
    auth.sair()
    await vi.advanceTimersByTimeAsync(10_000)
    expect(backend.contar('GET /auth/me')).toBe(1)
  })
})

describe('login and sair', () => {
  it('stores the token and the mode, then loads the profile', async () => {
    const backend = instalarBackendFalso({
      'POST /auth/login': ok({ access_token: 'novo', modo: 'offline' }),
      'GET /auth/me': ok(PERFIL),
    })
    const auth = await novaPagina()
    await auth.login({ email: 'ana@exemplo.com', senha: 's3nha' })
    expect(backend.chamadas[0]).toEqual({ chave: 'POST /auth/login', token: null, body: { email: 'ana@exemplo.com', senha: 's3nha' } })
    expect(backend.chamadas[1]).toMatchObject({ chave: 'GET /auth/me', token: 'novo' })
    expect(localStorage.getItem('estudix.token')).toBe('novo')
    expect(auth.modoLogin.value).toBe('offline')
    expect(auth.fotografo.value).toEqual(PERFIL)

    auth.sair()
    expect([auth.token.value, auth.fotografo.value, auth.modoLogin.value]).toEqual([null, null, null])
    expect(localStorage.getItem('estudix.token')).toBeNull()
    expect(backend.chamadas).toHaveLength(2)
  })

  it('resolves even when the profile does not load yet', async () => {
    instalarBackendFalso({ 'POST /auth/login': ok({ access_token: 't', modo: 'online' }), 'GET /auth/me': hostFora })
    const auth = await novaPagina()
    await auth.login({ email: 'a@b.co', senha: 'x' })
    expect(auth.estaLogado.value).toBe(true)
    expect(auth.fotografo.value).toBeNull()
  })

  it('a refused login rejects with the backend message and changes nothing', async () => {
    localStorage.setItem('estudix.token', 'anterior')
    instalarBackendFalso({ 'POST /auth/login': falha(401, 'E-mail ou senha incorretos', 'credenciais_invalidas') })
    const auth = await novaPagina()
    await expect(auth.login({ email: 'a@b.co', senha: 'errada' })).rejects.toMatchObject({
      name: 'ApiError', status: 401, message: 'E-mail ou senha incorretos',
    })
    await esvaziarFila()
    expect(auth.token.value).toBe('anterior')
    expect(localStorage.getItem('estudix.token')).toBe('anterior')
  })
})
