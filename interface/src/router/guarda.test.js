import { describe, it, expect, beforeEach, afterEach } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok, hostFora } from '@/stores/__testes__/backendFalso'
import { abrirPagina } from './__testes__/pagina'

let aberta
beforeEach(() => {
  localStorage.clear()
  instalarBackendFalso({ 'GET /auth/me': ok({ id: 1, nome: 'Ana' }), 'GET /health': ok({ status: 'ok' }), 'POST /pedidos/sincronizar': hostFora })
})
afterEach(() => {
  aberta?.pagina.unmount()
  removerBackendFalso()
})

describe('route guard', () => {
  it.each(['/', '/agenda', '/configuracoes?aba=marca', '/orcamentos/12/imprimir', '/caminho/que/nao/existe'])(
    'sends a signed-out user from %s to the login screen',
    async (caminho) => {
      aberta = await abrirPagina(caminho)
      expect(aberta.router.currentRoute.value.name).toBe('login')
      expect(document.querySelector('#login-email')).not.toBeNull()
    },
  )

  it.each([
    ['/login', 'inicio'],
    ['/index.html', 'inicio'],
  ])('sends a signed-in user from %s to %s', async (caminho, nome) => {
    aberta = await abrirPagina(caminho, { token: 'tok' })
    expect(aberta.router.currentRoute.value.name).toBe(nome)
  })

  it('the window start address leads a signed-out user to the login screen', async () => {
    aberta = await abrirPagina('/index.html')
    expect(aberta.router.currentRoute.value.name).toBe('login')
  })

  it.each([
    ['/ORCAMENTOS/novo/', 'orcamento-novo', {}],
    ['/orcamentos/42', 'orcamento', { id: '42' }],
    ['/Configuracoes/', 'configuracoes', {}],
  ])('matches %s ignoring case and a trailing slash, literal segments first', async (caminho, nome, params) => {
    aberta = await abrirPagina(caminho, { token: 'tok' })
    expect(aberta.router.currentRoute.value).toMatchObject({ name: nome, params })
  })

  it('an unknown address shows nothing to a signed-in user', async () => {
    aberta = await abrirPagina('/nao-existe', { token: 'tok' })
    expect(aberta.router.currentRoute.value.matched).toHaveLength(0)
    expect(aberta.pagina.text()).toBe('')
  })
})
