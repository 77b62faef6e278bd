// Starts the real host under WebKitWebDriver with a temporary XDG_DATA_HOME and drives it through Selenium.
import { spawn } from 'node:child_process'
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { dirname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'
import { Builder, By, until } from 'selenium-webdriver'
import { arquivoDeDialogos } from './dialogos.js'

const raiz = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..')
export const pastaApp = process.env.ESTUDIX_APP_DIR ?? join(raiz, 'build', 'app')
export const pastaArtefatos = join(raiz, 'e2e', 'artefatos')
export const ORIGEM = 'estudix://app'

// A port nothing listens on now (for the driver, the backend, a stand-in server).
// A port the caller binds a moment later. It is drawn below the kernel's ephemeral range (32768 and up), where
// the test's own outgoing connections take their local ports: a port asked of the kernel with bind(0) comes
// from that range and can be taken by one of those connections before its server binds it. Ports already
// handed out in this process are never handed out again.
const portasDadas = new Set()

function portaAceita(porta) {
  return new Promise((resolver) => {
    const servidor = createServer()
    servidor.once('error', () => resolver(false))
    servidor.listen(porta, '127.0.0.1', () => servidor.close(() => resolver(true)))
  })
}

export async function portaLivre() {
  for (let tentativa = 0; tentativa < 100; tentativa++) {
    const porta = 20000 + Math.floor(Math.random() * 12000)
    if (portasDadas.has(porta)) continue
    portasDadas.add(porta)
    if (await portaAceita(porta)) return porta
  }
  throw new Error('nenhuma porta livre entre 20000 e 32000')
}

async function esperarDriver(porta, processo, saida) {
  const limite = Date.now() + 20000
  while (Date.now() < limite) {
    if (processo.exitCode !== null) throw new Error(`WebKitWebDriver terminou: ${saida.join('')}`)
    try {
      const resposta = await fetch(`http://127.0.0.1:${porta}/status`)
      if (resposta.ok) return
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100))
  }
  throw new Error('WebKitWebDriver não respondeu em 20 s')
}

/**
 * Starts a host session. Options:
 *  - ambiente: extra environment variables for the host (and the backend it starts), e.g.
 *    { ESTUDIX_PLATAFORMA_URL: 'http://127.0.0.1:8002' }
 *  - executavel: the host binary (default build/app/estudix; a copy elsewhere gets that folder's backend/)
 *  - dados: an existing XDG_DATA_HOME to reuse (default: a new temporary folder, removed at the end)
 *  - argumentos: more command-line arguments for the host, after --automation (e.g. --imprimir-em-pdf=<pasta>)
 * The backend gets a free port of its own (or `ambiente.ESTUDIX_PORTA`), so several sessions can run at once.
 * Returns { driver, dados, pastaEstudix, portaBackend, encerrar() }.
 */
export async function iniciarHost({ ambiente = {}, executavel = join(pastaApp, 'estudix'), dados, argumentos = [] } = {}) {
  const dadosProprios = !dados
  const pastaDados = dados ?? mkdtempSync(join(tmpdir(), 'estudix-e2e-'))
  const porta = await portaLivre()
  const portaBackend = Number(ambiente.ESTUDIX_PORTA ?? (await portaLivre()))
  const dialogos = arquivoDeDialogos(pastaDados)
  const saida = []
  const driverProcesso = spawn('WebKitWebDriver', [`--port=${porta}`], {
    // The driver's environment is what the host inherits.
    env: { ...process.env, XDG_DATA_HOME: pastaDados, ...ambiente, ESTUDIX_PORTA: String(portaBackend) },
    stdio: ['ignore', 'pipe', 'pipe'],
  })
  driverProcesso.stdout.on('data', (d) => saida.push(String(d)))
  driverProcesso.stderr.on('data', (d) => saida.push(String(d)))
  try {
    await esperarDriver(porta, driverProcesso, saida)
    const driver = await new Builder()
      .usingServer(`http://127.0.0.1:${porta}`)
      .withCapabilities({
        browserName: 'Estudix',
        'webkitgtk:browserOptions': {
          binary: executavel,
          args: ['--automation', `--dialogos-de-teste=${dialogos}`, ...argumentos],
        },
      })
      .build()
    let encerrado = false
    let janelaFechada = false
    return {
      driver,
      dados: pastaDados,
      pastaEstudix: join(pastaDados, 'Estudix'),
      portaBackend,
      saida,
      // Closes the window as the user would; the host then stops its backend and exits.
      async fecharJanela() {
        janelaFechada = true
        await driver.close()
      },
      async encerrar() {
        if (encerrado) return
        encerrado = true
        try {
          if (!janelaFechada) await driver.quit()
        } finally {
          driverProcesso.kill('SIGTERM')
          if (dadosProprios) rmSync(pastaDados, { recursive: true, force: true })
        }
      },
    }
  } catch (erro) {
    driverProcesso.kill('SIGTERM')
    if (dadosProprios) rmSync(pastaDados, { recursive: true, force: true })
    throw erro
  }
}

export async function esperarElemento(driver, seletor, tempo = 10000) {
  return driver.wait(
    () => enquantoNavega(async () => (await driver.findElements(By.css(seletor)))[0]),
    tempo,
    `elemento ${seletor} não apareceu`,
  )
}

// Errors a browser gives for an element or a script of a page that is being replaced (after a click that
// sends a form or follows a link): the wait goes on and looks at the next page.
const errosDeNavegacao = /does not belong to the document|Cannot find context with specified id|Execution context was destroyed|Inspected target navigated or closed|Document was unloaded|Node is detached from document/

export function erroDeNavegacao(erro) {
  return erro?.name === 'StaleElementReferenceError' || errosDeNavegacao.test(erro?.message ?? '')
}

// Runs one check of a wait; a page caught halfway through being replaced counts as "not yet".
export async function enquantoNavega(verificar) {
  try {
    return await verificar()
  } catch (erro) {
    if (erroDeNavegacao(erro)) return undefined
    throw erro
  }
}

// Waits until the page's visible text contains `texto`.
export async function esperarTexto(driver, texto, tempo = 10000) {
  await driver.wait(
    () => enquantoNavega(async () => (await driver.findElement(By.css('body')).getText()).includes(texto)),
    tempo,
    `texto "${texto}" não apareceu`,
  )
}

// Waits until the page has the host bridge (the injected script ran) and the document finished loading.
export async function esperarPagina(driver, tempo = 15000) {
  await driver.wait(
    () => driver.executeScript('return document.readyState === "complete" && !!window.__estudix'),
    tempo,
    'a página do aplicativo não carregou',
  )
}

// Calls a host command from the page, as the interface does; answers { ok, valor }.
export async function invocarNaPagina(driver, comando, argumentos) {
  return driver.executeAsyncScript(
    `const [comando, argumentos, pronto] = arguments
     window.__estudix.invocar(comando, argumentos).then(
       (valor) => pronto({ ok: true, valor }),
       (erro) => pronto({ ok: false, valor: erro }))`,
    comando,
    argumentos,
  )
}

export function nomeDeArquivo(texto) {
  return texto.normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/[^A-Za-z0-9._-]+/g, '-').slice(0, 120)
}

// Keeps a PNG of the window as it is now, in e2e/artefatos/<nome>.png.
export async function capturarTela(driver, nome) {
  mkdirSync(pastaArtefatos, { recursive: true })
  const arquivo = join(pastaArtefatos, `${nomeDeArquivo(nome)}.png`)
  writeFileSync(arquivo, Buffer.from(await driver.takeScreenshot(), 'base64'))
  return arquivo
}

export { By, until }
