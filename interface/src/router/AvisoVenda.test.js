import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok, hostFora } from '@/stores/__testes__/backendFalso'
import { abrirPagina } from './__testes__/pagina'

const pedido = (numero, repasse, fotos = 1) => ({ numero, comprador_nome: 'Bia Souza', itens: Array(fotos).fill({}), repasse })
const toast = () => document.querySelector('#aviso-venda')
// Title and detail, with the currency's non-breaking space read as a plain one.
const linhas = () => [...toast().querySelectorAll('p')].map((p) => p.textContent.replace(/\s+/g, ' ').trim())

let backend
let aberta

beforeEach(() => {
  localStorage.clear()
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] })
  backend = instalarBackendFalso({
    'GET /auth/me': ok({ id: 1, nome: 'Ana' }),
    'GET /health': ok({ status: 'ok' }),
    'GET /estudio/': ok(null),
    'POST /pedidos/sincronizar': ok({ online: true, novos: [pedido(1, 1250), pedido(2, 1750)], atualizados: 0 }),
  })
})
afterEach(() => {
  aberta?.pagina.unmount()
  removerBackendFalso()
  vi.useRealTimers()
})

const abrir = (caminho = '/') => abrirPagina(caminho, { token: 'tok' })

describe('sales toast', () => {
  it('sums a batch, is replaced by a newer one and closes 10 s after the newest', async () => {
    aberta = await abrir()
    expect(linhas()).toEqual(['2 vendas novas', 'R$ 30,00 pra você'])

    await vi.advanceTimersByTimeAsync(6_000)
    backend.rotas['POST /pedidos/sincronizar'] = ok({ online: true, novos: [pedido(3, 4590, 3)], atualizados: 0 })
    await aberta.pedidos.sincronizar()
    await vi.advanceTimersByTimeAsync(0)
    expect(linhas()).toEqual(['Nova venda · #3', 'Bia Souza · 3 fotos', 'R$ 45,90 pra você'])

    await vi.advanceTimersByTimeAsync(9_999)
    expect(toast()).not.toBeNull()
    await vi.advanceTimersByTimeAsync(1)
    expect(aberta.pedidos.aviso.value).toBeNull()
    expect(aberta.pedidos.qtdNaoVistas.value).toBe(3)
  })

  it('a single order with one photo uses the singular', async () => {
    backend.rotas['POST /pedidos/sincronizar'] = ok({ online: true, novos: [pedido(7, 990)], atualizados: 0 })
    aberta = await abrir()
    expect(linhas()).toEqual(['Nova venda · #7', 'Bia Souza · 1 foto', 'R$ 9,90 pra você'])
  })

  it('a long buyer name is cut, never the amount', async () => {
    const longo = { ...pedido(8, 2125), comprador_nome: 'Maria Aparecida dos Santos Albuquerque de Oliveira' }
    backend.rotas['POST /pedidos/sincronizar'] = ok({ online: true, novos: [longo], atualizados: 0 })
    aberta = await abrir()
    const valor = toast().querySelector('#aviso-venda-valor')
    expect(valor.textContent.replace(/\s+/g, ' ')).toBe('R$ 21,25 pra você')
    expect(valor.className).not.toContain('truncate')
    expect(valor.className).toContain('whitespace-nowrap')
  })

  it('a click opens the sales screen; the close button only closes', async () => {
    aberta = await abrir()
    toast().querySelector('button[title="Fechar"]').click()
    await vi.advanceTimersByTimeAsync(0)
    expect(aberta.pedidos.aviso.value).toBeNull()
    expect(aberta.router.currentRoute.value.name).toBe('inicio')

    await aberta.pedidos.sincronizar()
    await vi.advanceTimersByTimeAsync(0)
    toast().click()
    for (let i = 0; i < 10; i += 1) await vi.advanceTimersByTimeAsync(0)
    expect(aberta.pedidos.aviso.value).toBeNull()
    expect(aberta.router.currentRoute.value.name).toBe('vendas')
  })

  it('a reload of the same profile keeps the poller; signing out hides the toast and stops it', async () => {
    aberta = await abrir()
    await aberta.auth.carregarPerfil()
    await vi.advanceTimersByTimeAsync(0)
    expect(backend.contar('POST /pedidos/sincronizar')).toBe(1)
    expect(toast()).not.toBeNull()
    aberta.auth.sair()
    await vi.advanceTimersByTimeAsync(0)
    expect(toast()).toBeNull()
    await vi.advanceTimersByTimeAsync(900_000)
    expect(backend.contar('POST /pedidos/sincronizar')).toBe(1)
  })

  it('an offline poll shows nothing and the poller keeps trying every 5 minutes', async () => {
    backend.rotas['POST /pedidos/sincronizar'] = hostFora
    aberta = await abrir()
    expect(toast()).toBeNull()
    expect(aberta.pedidos.online.value).toBe(false)
    await vi.advanceTimersByTimeAsync(600_000)
    expect(backend.contar('POST /pedidos/sincronizar')).toBe(3)
  })
})
