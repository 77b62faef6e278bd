import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok, hostFora, esvaziarFila } from './__testes__/backendFalso'

const CINCO_MINUTOS = 300_000
const pedido = (numero, repasse = 1000) => ({ numero, comprador_nome: 'Bia', itens: [{}], repasse })
const resposta = (campos) => ({ online: true, sincronizado_em: '2026-12-12T10:00:00', novos: [], atualizados: 0, ...campos })

async function novoPoller() {
  vi.resetModules()
  const { useSincronizacaoPedidos } = await import('./useSincronizacaoPedidos')
  return useSincronizacaoPedidos()
}

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  removerBackendFalso()
})

describe('sincronizar', () => {
  it('puts new orders first, shows them in the toast and bumps the version', async () => {
    const backend = instalarBackendFalso({ 'POST /pedidos/sincronizar': ok(resposta({ novos: [pedido(1), pedido(2)] })) })
    const p = await novoPoller()
    await p.sincronizar()
    expect(p.qtdNaoVistas.value).toBe(2)
    expect(p.aviso.value.map((o) => o.numero)).toEqual([1, 2])
    expect([p.versao.value, p.online.value, p.sincronizadoEm.value]).toEqual([1, true, '2026-12-12T10:00:00'])

    backend.rotas['POST /pedidos/sincronizar'] = ok(resposta({ novos: [pedido(3)], sincronizado_em: null }))
    await p.sincronizar()
    expect(p.naoVistas.value.map((o) => o.numero)).toEqual([3, 1, 2])
    expect(p.aviso.value.map((o) => o.numero)).toEqual([3])
    expect(p.sincronizadoEm.value).toBe('2026-12-12T10:00:00')
    expect(p.versao.value).toBe(2)
  })

  it('online answers ring the bell with their own toast, and a sign-out forgets them', async () => {
    const assinado = { tipo: 'contrato', documento_id: 4, numero: 4, nome: 'Maria', mensagem: 'Contrato assinado por Maria' }
    instalarBackendFalso({ 'POST /pedidos/sincronizar': ok(resposta({ novos: [pedido(1)], documentos: [assinado] })) })
    const p = await novoPoller()
    await p.sincronizar()
    expect(p.qtdNaoVistas.value).toBe(2)
    expect(p.avisoDocumento.value.mensagem).toBe('Contrato assinado por Maria')
    expect(p.aviso.value.map((o) => o.numero)).toEqual([1])
    p.marcarVistas()
    expect(p.qtdNaoVistas.value).toBe(0)
    p.parar()
    expect(p.avisoDocumento.value).toBe(null)
  })

  it('changed orders only bump the version, without a toast or a bell change', async () => {
    instalarBackendFalso({ 'POST /pedidos/sincronizar': ok(resposta({ atualizados: 3 })) })
    const p = await novoPoller()
    await p.sincronizar()
    expect([p.versao.value, p.qtdNaoVistas.value, p.aviso.value]).toEqual([1, 0, null])
  })

  it('a failure only marks the poller offline', async () => {
    const backend = instalarBackendFalso({ 'POST /pedidos/sincronizar': ok(resposta({ novos: [pedido(1)] })) })
    const p = await novoPoller()
    await p.sincronizar()
    backend.rotas['POST /pedidos/sincronizar'] = hostFora
    await p.sincronizar()
    expect([p.online.value, p.qtdNaoVistas.value, p.versao.value, p.sincronizando.value]).toEqual([false, 1, 1, false])
  })

  it('a second call while one runs makes no request', async () => {
    let responder
    const backend = instalarBackendFalso({
      'POST /pedidos/sincronizar': () => new Promise((r) => { responder = () => r({ status: 200, corpo: resposta({}) }) }),
    })
    const p = await novoPoller()
    const primeira = p.sincronizar()
    await esvaziarFila()
    expect(p.sincronizando.value).toBe(true)
    await p.sincronizar()
    expect(backend.contar('POST /pedidos/sincronizar')).toBe(1)
    responder()
    await primeira
    expect(p.sincronizando.value).toBe(false)
  })
})

describe('iniciar and parar', () => {
  it('syncs at once and every 5 minutes until stopped; stopping clears the bell and the toast', async () => {
    const backend = instalarBackendFalso({ 'POST /pedidos/sincronizar': ok(resposta({ novos: [pedido(1)] })) })
    const p = await novoPoller()
    p.iniciar()
    await esvaziarFila()
    expect(backend.contar('POST /pedidos/sincronizar')).toBe(1)
    await vi.advanceTimersByTimeAsync(CINCO_MINUTOS * 2)
    expect(backend.contar('POST /pedidos/sincronizar')).toBe(3)
    expect(p.qtdNaoVistas.value).toBe(3)

    p.parar()
    expect([p.qtdNaoVistas.value, p.aviso.value]).toEqual([0, null])
    await vi.advanceTimersByTimeAsync(CINCO_MINUTOS * 3)
    expect(backend.contar('POST /pedidos/sincronizar')).toBe(3)
  })

  it('a reply that arrives after a sign-out is dropped', async () => {
    let responder
    instalarBackendFalso({
      'POST /pedidos/sincronizar': () => new Promise((r) => { responder = () => r({ status: 200, corpo: resposta({ novos: [pedido(9)] }) }) }),
    })
    const p = await novoPoller()
    p.iniciar()
    await esvaziarFila()
    p.parar()
    responder()
    await esvaziarFila()
    expect([p.qtdNaoVistas.value, p.aviso.value, p.versao.value]).toEqual([0, null, 0])
  })

  it('marcarVistas empties the unseen list; fecharAviso hides the toast only', async () => {
    instalarBackendFalso({ 'POST /pedidos/sincronizar': ok(resposta({ novos: [pedido(1)] })) })
    const p = await novoPoller()
    await p.sincronizar()
    p.fecharAviso()
    expect([p.aviso.value, p.qtdNaoVistas.value]).toEqual([null, 1])
    p.marcarVistas()
    expect(p.qtdNaoVistas.value).toBe(0)
  })
})
