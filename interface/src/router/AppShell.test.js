import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok, falha, hostFora } from '@/stores/__testes__/backendFalso'
import { abrirPagina, assentar } from './__testes__/pagina'

const PERFIL = { id: 1, nome: 'ana Lima', email: 'ana@exemplo.com' }
const pedidos = (n) => Array.from({ length: n }, (_, i) => ({ numero: i + 1, comprador_nome: 'Bia', itens: [], repasse: 100 }))

let backend
let aberta
const texto = (seletor) => document.querySelector(seletor)?.textContent.trim()
const partesDoBotaoUsuario = () => [...document.querySelectorAll('#btn-usuario > span')].map((s) => s.textContent.trim())

beforeEach(() => {
  localStorage.clear()
  backend = instalarBackendFalso({
    'GET /auth/me': ok(PERFIL),
    'GET /health': ok({ status: 'ok' }),
    'GET /estudio/': ok({ nome_fantasia: 'estúdio Luz', cidade: 'Recife', uf: 'PE' }),
    'POST /pedidos/sincronizar': hostFora,
  })
})
afterEach(() => {
  aberta?.pagina.unmount()
  removerBackendFalso()
  vi.useRealTimers()
})

describe('studio card', () => {
  it.each([
    ['a stored profile', ok({ nome_fantasia: 'estúdio Luz', cidade: 'Recife', uf: 'PE' }), 'E', 'estúdio Luz', 'Recife · PE'],
    ['a city without state', ok({ nome_fantasia: 'Foco', cidade: 'Natal', uf: null }), 'F', 'Foco', 'Natal'],
    ['no profile saved yet', ok({ nome_fantasia: null, cidade: null }), 'A', 'ana Lima', undefined],
    ['a failed load', falha(500, 'x'), 'A', 'ana Lima', undefined],
  ])('with %s', async (_caso, resposta, inicial, nome, local) => {
    backend.rotas['GET /estudio/'] = resposta
    aberta = await abrirPagina('/', { token: 'tok' })
    expect(texto('#cartao-estudio > div')).toBe(inicial)
    expect(texto('#estudio-nome')).toBe(nome)
    expect(texto('#estudio-local')).toBe(local)
  })

  it('shows "?" and "…" while neither studio nor photographer is known', async () => {
    backend.rotas['GET /estudio/'] = hostFora
    backend.rotas['GET /auth/me'] = hostFora
    aberta = await abrirPagina('/', { token: 'tok' })
    expect(texto('#cartao-estudio > div')).toBe('?')
    expect(texto('#estudio-nome')).toBe('…')
    expect(partesDoBotaoUsuario()).toEqual(['?', '…'])
  })

  it('checks the backend at once and every 30 s while the shell is shown', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    let responder
    backend.rotas['GET /health'] = () => new Promise((r) => { responder = r })
    aberta = await abrirPagina('/', { token: 'tok' })
    expect(texto('#estado-backend')).toBe('Verificando…')
    responder({ status: 200, corpo: { status: 'ok' } })
    await assentar()
    expect(texto('#estado-backend')).toBe('Sistema ativo')

    backend.rotas['GET /health'] = hostFora
    await vi.advanceTimersByTimeAsync(30_000)
    await assentar()
    expect(texto('#estado-backend')).toBe('Backend offline')
    backend.rotas['GET /health'] = ok({ status: 'degradado' })
    await vi.advanceTimersByTimeAsync(30_000)
    await assentar()
    expect(texto('#estado-backend')).toBe('Backend offline')
    expect(backend.contar('GET /health')).toBe(3)

    await aberta.router.push('/nao-existe')
    await vi.advanceTimersByTimeAsync(120_000)
    expect(backend.contar('GET /health')).toBe(3)
  })
})

describe('navigation', () => {
  it.each([
    ['/orcamentos', 'orcamentos'],
    ['/orcamentos/novo', null],
    ['/configuracoes?aba=marca', 'configuracoes'],
  ])('on %s highlights %s only', async (caminho, esperada) => {
    aberta = await abrirPagina(caminho, { token: 'tok' })
    const ativas = [...document.querySelectorAll('nav a[aria-current="page"]')].map((a) => a.dataset.rota)
    expect(ativas).toEqual(esperada ? [esperada] : [])
  })

  it('lists the groups in order and "Meu estúdio" opens the studio tab', async () => {
    aberta = await abrirPagina('/', { token: 'tok' })
    const grupos = [...document.querySelectorAll('nav h2')].map((h) => h.textContent.trim())
    expect(grupos).toEqual(['Menu principal', 'Comercial', 'Produção', 'Empresa'])
    expect(document.querySelector('a[data-rota="configuracoes"]').getAttribute('href')).toBe('/configuracoes?aba=estudio')
  })

  it('brings the active entry into view when the route changes and when the window shrinks', async () => {
    const rolar = vi.fn()
    Element.prototype.scrollIntoView = rolar
    aberta = await abrirPagina('/', { token: 'tok' })
    await aberta.router.push('/configuracoes?aba=estudio')
    await assentar()
    expect(rolar.mock.contexts.at(-1).dataset.rota).toBe('configuracoes')
    rolar.mockClear()
    window.dispatchEvent(new Event('resize'))
    await assentar()
    expect(rolar.mock.contexts.map((e) => e.dataset.rota)).toEqual(['configuracoes'])
    expect(rolar).toHaveBeenCalledWith({ block: 'nearest' })
    delete Element.prototype.scrollIntoView
  })
})

describe('header', () => {
  it.each([
    [0, 'Nenhuma venda nova', undefined],
    [1, '1 venda nova na vitrine', '1'],
    [12, '12 vendas novas na vitrine', '9+'],
  ])('with %i unseen sales the bell reads "%s"', async (n, dica, bolha) => {
    backend.rotas['POST /pedidos/sincronizar'] = ok({ online: true, novos: pedidos(n), atualizados: 0 })
    aberta = await abrirPagina('/', { token: 'tok' })
    const sino = document.querySelector('#btn-notificacoes')
    expect(sino.getAttribute('title')).toBe(dica)
    expect(sino.querySelector('span')?.textContent.trim()).toBe(bolha)
    sino.click()
    await assentar()
    expect(aberta.router.currentRoute.value.name).toBe('vendas')
  })

  it('shows the "Offline" pill only after an offline sign-in', async () => {
    backend.rotas['POST /auth/login'] = ok({ access_token: 't', modo: 'offline' })
    aberta = await abrirPagina('/', { token: 'tok' })
    expect(document.querySelector('#pill-offline')).toBeNull()
    await aberta.auth.login({ email: 'ana@exemplo.com', senha: 'x' })
    await assentar()
    const pilula = document.querySelector('#pill-offline')
    expect(pilula.textContent.trim()).toBe('Offline')
    expect(pilula.getAttribute('title')).toBe('Sem internet: entrou com a senha guardada nesta máquina')
  })
})

describe('user menu', () => {
  it('opens, closes on a press outside, and signs out to the login screen', async () => {
    aberta = await abrirPagina('/', { token: 'tok' })
    const botao = document.querySelector('#btn-usuario')
    expect(partesDoBotaoUsuario()).toEqual(['A', 'ana Lima'])
    botao.click()
    await assentar()
    expect(botao.getAttribute('aria-expanded')).toBe('true')
    expect(document.querySelector('[role="menu"]').textContent).toContain('ana@exemplo.com')

    document.querySelector('[role="menu"]').dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))
    await assentar()
    expect(botao.getAttribute('aria-expanded')).toBe('true')
    document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))
    await assentar()
    expect(document.querySelector('[role="menu"]')).toBeNull()

    botao.click()
    await assentar()
    document.querySelector('#btn-sair').click()
    await assentar()
    expect(aberta.router.currentRoute.value.name).toBe('login')
    expect(localStorage.getItem('estudix.token')).toBeNull()
    expect([aberta.estudio.estudio.value, aberta.estudio.carregado.value]).toEqual([null, false])
    expect(aberta.pedidos.qtdNaoVistas.value).toBe(0)
  })
})
