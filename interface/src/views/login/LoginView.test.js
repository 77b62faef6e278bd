import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok, falha, hostFora } from '@/stores/__testes__/backendFalso'
import { abrirPagina, assentar } from '@/router/__testes__/pagina'

let backend
let aberta

const campo = (id) => document.querySelector(`#${id}`)
async function digitar(id, valor) {
  const elemento = campo(id)
  elemento.value = valor
  elemento.dispatchEvent(new Event('input'))
  await assentar()
}
async function enviar() {
  campo('login-enviar').closest('form').dispatchEvent(new Event('submit', { cancelable: true }))
  await assentar()
}
const erroDo = (id) => document.querySelector(`#${id}-erro`)?.textContent.trim()
const pedidosDeLogin = () => backend.chamadas.filter((c) => c.chave === 'POST /auth/login')

beforeEach(() => {
  localStorage.clear()
  backend = instalarBackendFalso({
    'POST /auth/login': ok({ access_token: 'tok', modo: 'online' }),
    'GET /auth/me': ok({ id: 1, nome: 'Ana' }),
    'GET /health': ok({ status: 'ok' }),
    'GET /estudio/': ok(null),
    'POST /pedidos/sincronizar': hostFora,
  })
})
afterEach(() => {
  aberta?.pagina.unmount()
  removerBackendFalso()
  vi.restoreAllMocks()
})

describe('opening', () => {
  it.each([
    [null, '', false],
    ['ana@exemplo.com', 'ana@exemplo.com', true],
  ])('with the remembered address %s', async (guardado, valor, marcado) => {
    if (guardado) localStorage.setItem('estudix.email', guardado)
    aberta = await abrirPagina('/login')
    expect(campo('login-email').value).toBe(valor)
    expect(campo('login-lembrar').checked).toBe(marcado)
    expect(campo('login-senha').value).toBe('')
    expect(campo('login-senha').type).toBe('password')
  })

  it('toggles the password between hidden and shown', async () => {
    aberta = await abrirPagina('/login')
    const botao = campo('login-mostrar-senha')
    expect([botao.textContent.trim(), botao.getAttribute('aria-pressed')]).toEqual(['Mostrar', 'false'])
    botao.click()
    await assentar()
    expect([botao.textContent.trim(), botao.getAttribute('aria-pressed'), campo('login-senha').type]).toEqual(['Ocultar', 'true', 'text'])
  })
})

describe('validation', () => {
  it.each([
    ['', '', 'Informe o e-mail', 'Informe a senha'],
    ['ana@exemplo', '   ', 'E-mail inválido', 'Informe a senha'],
    ['ana@exemplo.com', 'x'.repeat(129), undefined, 'A senha pode ter no máximo 128 caracteres'],
  ])('e-mail %j and password %j show their errors and send nothing', async (email, senha, erroEmail, erroSenha) => {
    aberta = await abrirPagina('/login')
    await digitar('login-email', email)
    await digitar('login-senha', senha)
    await enviar()
    expect([erroDo('login-email'), erroDo('login-senha')]).toEqual([erroEmail, erroSenha])
    expect(pedidosDeLogin()).toEqual([])
  })

  it('editing a field clears only its own error', async () => {
    aberta = await abrirPagina('/login')
    await enviar()
    await digitar('login-senha', 's')
    expect([erroDo('login-email'), erroDo('login-senha')]).toEqual(['Informe o e-mail', undefined])
  })
})

describe('signing in', () => {
  it('sends the trimmed address, remembers it and goes to the home screen', async () => {
    aberta = await abrirPagina('/login')
    await digitar('login-email', '  ana@exemplo.com  ')
    await digitar('login-senha', ' s3nha ')
    campo('login-lembrar').click()
    await enviar()
    expect(pedidosDeLogin()[0].body).toEqual({ email: 'ana@exemplo.com', senha: ' s3nha ' })
    expect(localStorage.getItem('estudix.email')).toBe('ana@exemplo.com')
    expect(localStorage.getItem('estudix.token')).toBe('tok')
    expect(aberta.router.currentRoute.value.name).toBe('inicio')
  })

  it('forgets the remembered address when the box is unticked', async () => {
    localStorage.setItem('estudix.email', 'antigo@exemplo.com')
    aberta = await abrirPagina('/login')
    campo('login-lembrar').click()
    await digitar('login-senha', 's3nha')
    await enviar()
    expect(localStorage.getItem('estudix.email')).toBeNull()
  })

  it('shows "Conectando…" and refuses a second submit while the request runs', async () => {
    let responder
    backend.rotas['POST /auth/login'] = () => new Promise((r) => { responder = r })
    aberta = await abrirPagina('/login')
    await digitar('login-email', 'ana@exemplo.com')
    await digitar('login-senha', 's3nha')
    await enviar()
    expect([campo('login-enviar').textContent.trim(), campo('login-enviar').disabled]).toEqual(['Conectando…', true])
    await enviar()
    expect(pedidosDeLogin()).toHaveLength(1)
    responder({ status: 200, corpo: { access_token: 'tok', modo: 'online' } })
    await assentar()
    expect(aberta.router.currentRoute.value.name).toBe('inicio')
  })

  it.each([
    ['the backend refuses', falha(401, 'E-mail ou senha incorretos', 'credenciais_invalidas'), 'E-mail ou senha incorretos'],
    ['the host cannot reach the backend', hostFora, 'Não foi possível entrar'],
  ])('when %s it shows why and keeps the form and the remembered address', async (_caso, tratador, mensagem) => {
    backend.rotas['POST /auth/login'] = tratador
    localStorage.setItem('estudix.email', 'ana@exemplo.com')
    aberta = await abrirPagina('/login')
    campo('login-lembrar').click()
    await digitar('login-senha', 'errada')
    await enviar()
    expect(campo('login-erro').textContent.trim()).toBe(mensagem)
    expect([campo('login-email').value, campo('login-senha').value]).toEqual(['ana@exemplo.com', 'errada'])
    expect(localStorage.getItem('estudix.email')).toBe('ana@exemplo.com')
    expect(aberta.router.currentRoute.value.name).toBe('login')
  })
})

describe('account panel links', () => {
  it('asks the host to open the page, and opens a window when the host cannot', async () => {
    aberta = await abrirPagina('/login')
    const abrirJanela = vi.spyOn(window, 'open').mockImplementation(() => null)
    campo('login-criar-conta').click()
    await assentar()
    expect(backend.comandos().at(-1)).toEqual({ comando: 'opener.open_url', argumentos: { url: `${__URL_PAINEL__}/criar-conta` } })
    expect(abrirJanela).not.toHaveBeenCalled()

    window.__estudix.invocar.mockImplementation(async () => { throw 'sem opener' })
    campo('login-esqueci').click()
    await assentar()
    expect(abrirJanela).toHaveBeenCalledWith(`${__URL_PAINEL__}/recuperar-senha`, '_blank', 'noopener')
  })

  it('opens the platform the backend signs in to, when it tells', async () => {
    backend.rotas['GET /health'] = ok({ status: 'ok', plataforma_url: 'http://127.0.0.1:8002/' })
    aberta = await abrirPagina('/login')
    campo('login-esqueci').click()
    await assentar()
    expect(backend.comandos().at(-1)).toEqual({
      comando: 'opener.open_url', argumentos: { url: 'http://127.0.0.1:8002/recuperar-senha' },
    })
  })
})
