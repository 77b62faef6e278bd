import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import {
  chamarApi, ApiError, mensagemDeErro, codigoDeErro, invocar, abrirDialogo, revelarNaPasta, abrirUrl,
  urlDeArquivo, chavesArmazenamento,
} from './index.js'

// A stand-in for the host's injected bridge: records every call and answers with what the test sets.
function instalarPonte(resposta) {
  const chamadas = []
  window.__estudix = {
    baseArquivos: 'estudix-arquivo://localhost/',
    invocar: vi.fn(async (comando, argumentos) => {
      chamadas.push({ comando, argumentos })
      return typeof resposta === 'function' ? resposta(comando, argumentos) : resposta
    }),
  }
  return chamadas
}

beforeEach(() => localStorage.clear())
afterEach(() => delete window.__estudix)

describe('chamarApi', () => {
  it('sends the record with the stored token and null body when none is given', async () => {
    const chamadas = instalarPonte({ status: 200, corpo: [1] })
    localStorage.setItem(chavesArmazenamento.token, 'tok')
    expect(await chamarApi('GET', '/clientes/?q=1')).toEqual([1])
    localStorage.removeItem(chavesArmazenamento.token)
    await chamarApi('POST', '/clientes/', { nome: 'Ana' })
    expect(chamadas.map((c) => [c.comando, c.argumentos])).toEqual([
      ['api_request', { input: { method: 'GET', path: '/clientes/?q=1', token: 'tok', body: null } }],
      ['api_request', { input: { method: 'POST', path: '/clientes/', token: null, body: { nome: 'Ana' } } }],
    ])
  })

  it.each([
    [204, null],
    [399, { ok: true }],
  ])('resolves status %i with the body unchanged', async (status, corpo) => {
    instalarPonte({ status, corpo })
    expect(await chamarApi('GET', '/x')).toEqual(corpo)
  })

  it.each([
    [400, { detail: 'Nome obrigatório', codigo: 'nome_obrigatorio' }, 'Nome obrigatório', 'nome_obrigatorio'],
    [404, { detail: '', codigo: 7 }, '', null],
    [422, { detail: [{ msg: 'campo inválido' }, { msg: 'outro' }] }, 'campo inválido', null],
    [422, { detail: [] }, 'Erro 422 ao falar com o backend', null],
    [422, { detail: [{ msg: '' }] }, 'Erro 422 ao falar com o backend', null],
    [500, { erro: 'x' }, 'Erro 500 ao falar com o backend', null],
    [503, null, 'Erro 503 ao falar com o backend', null],
    [401, { detail: { texto: 'x' } }, 'Erro 401 ao falar com o backend', null],
  ])('status %i with %j throws ApiError', async (status, corpo, mensagem, codigo) => {
    instalarPonte({ status, corpo })
    const erro = await chamarApi('GET', '/x').catch((e) => e)
    expect(erro).toBeInstanceOf(ApiError)
    expect(erro).toBeInstanceOf(Error)
    expect({ name: erro.name, status: erro.status, message: erro.message, codigo: erro.codigo })
      .toEqual({ name: 'ApiError', status, message: mensagem, codigo })
  })

  it('lets the host rejection text through unchanged', async () => {
    window.__estudix = { invocar: () => Promise.reject('Falha ao chamar o backend local: recusada') }
    await expect(chamarApi('GET', '/health')).rejects.toBe('Falha ao chamar o backend local: recusada')
  })
})

describe('error helpers', () => {
  it('read the message and code only from the expected shapes', () => {
    expect(mensagemDeErro({ detail: [{ msg: 12 }] }, 422)).toBe('12')
    expect(mensagemDeErro('texto', 400)).toBe('Erro 400 ao falar com o backend')
    expect(codigoDeErro({ codigo: 'x' })).toBe('x')
    expect(codigoDeErro(null)).toBeNull()
    expect(new ApiError(409, 'm').codigo).toBeNull()
  })
})

describe('host services', () => {
  it('name the host operations with the arguments the host expects', async () => {
    const chamadas = instalarPonte(null)
    const opcoes = { multiple: true, filters: [{ name: 'Fotos', extensions: ['jpg'] }] }
    await abrirDialogo(opcoes)
    await revelarNaPasta('/a/b.jpg')
    await revelarNaPasta(['/a', '/b'])
    await abrirUrl('https://exemplo.com')
    await invocar('greet', { name: 'Ana' })
    expect(chamadas.map((c) => [c.comando, c.argumentos])).toEqual([
      ['dialog.open', { options: opcoes }],
      ['opener.reveal_item_in_dir', { paths: ['/a/b.jpg'] }],
      ['opener.reveal_item_in_dir', { paths: ['/a', '/b'] }],
      ['opener.open_url', { url: 'https://exemplo.com' }],
      ['greet', { name: 'Ana' }],
    ])
    expect(Object.isFrozen(chamadas[0].argumentos.options)).toBe(true)
    expect(Object.isFrozen(opcoes)).toBe(false)
  })

  it('encodes the whole local path into one segment of the asset address', () => {
    instalarPonte(null)
    expect(urlDeArquivo('/home/ana/Fotos #1/a?.jpg'))
      .toBe('estudix-arquivo://localhost/%2Fhome%2Fana%2FFotos%20%231%2Fa%3F.jpg')
  })
})

describe('development bridge', () => {
  afterEach(() => vi.unstubAllGlobals())

  it('forwards api_request through the dev proxy and answers like the host', async () => {
    const fetch = vi.fn(async () => new Response('não é json', { status: 502 }))
    vi.stubGlobal('fetch', fetch)
    localStorage.setItem(chavesArmazenamento.token, 't1')
    const erro = await chamarApi('patch', '/clientes/3', { a: 1 }).catch((e) => e)
    expect(erro).toMatchObject({ status: 502, message: 'Erro 502 ao falar com o backend' })
    expect(fetch).toHaveBeenCalledWith('/__backend/clientes/3', {
      method: 'PATCH',
      headers: { Authorization: 'Bearer t1', 'Content-Type': 'application/json' },
      body: '{"a":1}',
    })
  })

  it('rejects with a text when the proxy cannot be reached', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => { throw new TypeError('Failed to fetch') }))
    await expect(chamarApi('GET', '/health')).rejects.toBe('Falha ao chamar o backend local: Failed to fetch')
  })
})
