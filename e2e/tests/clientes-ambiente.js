// What the clients and packages end-to-end tests share: the online platform with a demo account (the first
// sign-in needs it), a stand-in public CEP service speaking the usual JSON shape, and signing in through the
// login screen. Not a test file itself.
import { spawn, spawnSync } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { createServer } from 'node:http'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import assert from 'node:assert/strict'
import { after, before } from 'node:test'
import { pastaApp, esperarElemento, invocarNaPagina, portaLivre, ORIGEM, By, until } from '../lib/host.js'
import { usarHost } from '../lib/sessao.js'

const pastaBin = process.env.ESTUDIX_BIN_DIR ?? join(pastaApp, '..', 'bin')

async function esperarPorta(url, processo) {
  const limite = Date.now() + 15000
  while (Date.now() < limite) {
    if (processo.exitCode !== null) throw new Error('a plataforma terminou ao iniciar')
    try {
      await fetch(url)
      return
    } catch {
      await new Promise((r) => setTimeout(r, 100))
    }
  }
  throw new Error('a plataforma não respondeu em 15 s')
}

// The platform on a free loopback port with one account; the password is made per run. `argumentos` go to
// `servir` (e.g. ['--pagamento', 'simulado']). `matar(sinal)` stops it the hard way and `reiniciar()` brings it
// back on the same port and data folder (a crash in the middle of work).
export async function iniciarPlataforma({ argumentos = [] } = {}) {
  const dados = mkdtempSync(join(tmpdir(), 'estudix-vitrine-'))
  const programa = join(pastaBin, 'estudix-vitrine')
  const conta = { email: 'clientes@estudix.local', senha: `Senha-${process.pid}-${Date.now()}` }
  const criada = spawnSync(programa, ['criar-conta', '--email', conta.email, '--nome', 'Estúdio Teste', '--dados', dados], {
    input: `${conta.senha}\n`,
  })
  if (criada.status !== 0) throw new Error(`criar-conta falhou: ${criada.stderr}`)
  const porta = await portaLivre()
  const url = `http://127.0.0.1:${porta}`
  let processo = null
  async function iniciar() {
    processo = spawn(programa, ['servir', '--porta', String(porta), '--dados', dados, ...argumentos], { stdio: 'ignore' })
    await esperarPorta(url, processo)
  }
  await iniciar()
  return {
    url,
    conta,
    dados,
    async matar(sinal = 'SIGKILL') {
      const terminou = new Promise((resolver) => processo.once('exit', resolver))
      processo.kill(sinal)
      await terminou
    },
    reiniciar: iniciar,
    parar() {
      processo.kill('SIGTERM')
      rmSync(dados, { recursive: true, force: true })
    },
  }
}

// A public CEP service of our own: known codes answer the address, others the service's "erro" answer.
export const CEPS = {
  '01310100': { cep: '01310-100', logradouro: 'Avenida Paulista', complemento: 'de 612 a 1510 - lado par', bairro: 'Bela Vista', localidade: 'São Paulo', uf: 'SP' },
}

async function iniciarServicoCep() {
  const consultas = []
  const servidor = createServer((pedido, resposta) => {
    const digitos = pedido.url.match(/\/ws\/(\d{8})\/json\//)?.[1]
    consultas.push(digitos)
    resposta.writeHead(200, { 'Content-Type': 'application/json; charset=utf-8' })
    resposta.end(JSON.stringify(CEPS[digitos] ?? { erro: true }))
  })
  await new Promise((resolver) => servidor.listen(0, '127.0.0.1', resolver))
  return {
    modelo: `http://127.0.0.1:${servidor.address().port}/ws/{cep}/json/`,
    consultas,
    parar: () => new Promise((resolver) => servidor.close(resolver)),
  }
}

export async function entrar(driver, { email, senha }) {
  await (await esperarElemento(driver, '#login-email')).sendKeys(email)
  await driver.findElement(By.css('#login-senha')).sendKeys(senha)
  await driver.findElement(By.css('#login-enviar')).click()
  await driver.wait(async () => !(await driver.getCurrentUrl()).includes('/login'), 20000, 'o login não terminou')
}

// One host per test file, signed in, with the platform and the CEP service running for the whole file.
// The host starts after `before` has set the environment, so the backend inherits both addresses.
// `opcoesHost` go to the host's start (iniciarHost), e.g. { argumentos: [...] }; its `ambiente` is added to
// the addresses of the platform and the CEP service. `opcoesPlataforma` go to iniciarPlataforma.
export function usarEstudioConectado(opcoesHost = {}, opcoesPlataforma = {}) {
  const ambiente = { ...opcoesHost.ambiente }
  const contexto = { plataforma: null, cep: null }
  before(async () => {
    contexto.plataforma = await iniciarPlataforma(opcoesPlataforma)
    contexto.cep = await iniciarServicoCep()
    Object.assign(ambiente, { ESTUDIX_PLATAFORMA_URL: contexto.plataforma.url, ESTUDIX_CEP_URL: contexto.cep.modelo })
  })
  const sessao = usarHost({ ...opcoesHost, ambiente })
  before(async () => {
    await entrar(sessao.driver, contexto.plataforma.conta)
  })
  after(async () => {
    contexto.plataforma?.parar()
    await contexto.cep?.parar()
  })
  return { sessao, contexto }
}

export async function irPara(driver, caminho, seletorPronto) {
  await driver.get(`${ORIGEM}${caminho}`)
  return esperarElemento(driver, seletorPronto, 15000)
}

// Types into a field after clearing it (select-all then delete: clear() does not fire Vue's input event).
export async function digitar(driver, seletor, texto) {
  const campo = await esperarElemento(driver, seletor)
  await campo.sendKeys('\uE009a', '\uE017')
  await campo.sendKeys(texto)
  return campo
}

export async function escolher(driver, seletor, valor) {
  await driver.findElement(By.css(`${seletor} option[value="${valor}"]`)).click()
}

export async function clicarBotao(driver, texto, dentro = 'body') {
  const botao = await driver.wait(
    until.elementLocated(By.xpath(`//${dentro === 'body' ? 'body' : '*[@role="dialog"]'}//button[normalize-space(.)="${texto}"]`)),
    10000,
    `botão "${texto}" não apareceu`,
  )
  await driver.wait(until.elementIsEnabled(botao), 10000)
  await botao.click()
}

export async function aceitarConfirmacao(driver, textoEsperado) {
  await driver.wait(until.alertIsPresent(), 5000, 'a confirmação não apareceu')
  const alerta = await driver.switchTo().alert()
  const texto = await alerta.getText()
  await alerta.accept()
  if (textoEsperado !== undefined && texto !== textoEsperado) throw new Error(`confirmação inesperada: ${texto}`)
}

export async function esperarSemDialogo(driver) {
  await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"]'))).length === 0, 10000, 'o diálogo não fechou')
}

// The signed-in window's session token.
const tokenDaJanela = (driver) => driver.executeScript("return localStorage.getItem('estudix.token')")

// The backend's JSON API with the signed-in window's token, for setting up what the screens then show.
export function apiDoEstudio(sessao) {
  let token = null
  return async function api(metodo, caminho, corpo) {
    token ??= await tokenDaJanela(sessao.driver)
    const resposta = await fetch(`http://127.0.0.1:${sessao.portaBackend}${caminho}`, {
      method: metodo,
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: corpo ? JSON.stringify(corpo) : undefined,
    }).catch((falha) => {
      throw new Error(`${metodo} ${caminho}: ${falha.message} (${falha.cause?.message ?? falha.cause})`)
    })
    if (!resposta.ok) throw new Error(`${metodo} ${caminho}: ${resposta.status} ${await resposta.text()}`)
    return resposta.status === 204 ? null : resposta.json()
  }
}

// A backend call as the page makes it: through the host's api_request, with the window's token read at each
// call. Answers api_request's { status, corpo } whatever the status; fails only when the bridge does.
export async function apiPelaPagina(driver, method, path, body = null) {
  const token = await tokenDaJanela(driver)
  const { ok, valor } = await invocarNaPagina(driver, 'api_request', { input: { method, path, token, body } })
  assert.ok(ok, `api_request ${method} ${path} falhou: ${JSON.stringify(valor)}`)
  return valor
}
