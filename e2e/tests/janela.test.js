// The window itself: its size and place come back after closing (fitted to the screen and to the minimum),
// and a picture picked in the open dialog can be previewed by the page while other files cannot.
import { test, after } from 'node:test'
import assert from 'node:assert/strict'
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { esperarPagina, iniciarHost, invocarNaPagina } from '../lib/host.js'
import { responderDialogos } from '../lib/dialogos.js'
import { pngSolido } from '../lib/imagens.js'

const dados = mkdtempSync(join(tmpdir(), 'estudix-janela-'))
const arquivoDaJanela = join(dados, 'br.com.estudix.desktop', 'janela.json')
after(() => rmSync(dados, { recursive: true, force: true }))

// Opens the host on the shared data folder, runs `corpo` with its driver, and closes the window as the user would.
async function comHost(corpo) {
  const host = await iniciarHost({ dados })
  try {
    await esperarPagina(host.driver)
    return await corpo(host.driver)
  } finally {
    await host.fecharJanela().catch(() => {})
    await host.encerrar()
  }
}

const retangulo = (driver) => driver.manage().window().getRect()

test('the size and place the window was left with come back at the next start', async () => {
  await comHost(async (driver) => {
    await driver.manage().window().setRect({ x: 60, y: 40, width: 1100, height: 720 })
    // Written a moment after the last move, and again on closing.
    await driver.wait(() => existsSync(arquivoDaJanela), 5000, 'o estado da janela não foi gravado')
  })
  assert.deepEqual(JSON.parse(readFileSync(arquivoDaJanela, 'utf8')), { x: 60, y: 40, largura: 1100, altura: 720, maximizada: false })
  const voltou = await comHost(retangulo)
  assert.deepEqual(voltou, { x: 60, y: 40, width: 1100, height: 720 })
})

test('a remembered place off the screen or a size past it is fitted to the screen, never below the minimum', async () => {
  // The tests' screen is 1400 × 900.
  const casos = [
    [{ x: 5000, y: -300, largura: 1200, altura: 700 }, { x: 200, y: 0, width: 1200, height: 700 }],
    [{ x: 10, y: 10, largura: 3000, altura: 2000 }, { x: 0, y: 0, width: 1400, height: 900 }],
    [{ x: 100, y: 100, largura: 500, altura: 300 }, { x: 100, y: 100, width: 1024, height: 680 }],
  ]
  for (const [salvo, esperado] of casos) {
    writeFileSync(arquivoDaJanela, JSON.stringify({ ...salvo, maximizada: false }))
    assert.deepEqual(await comHost(retangulo), esperado, JSON.stringify(salvo))
  }
  // An unreadable file is left aside: the window opens at its usual size.
  writeFileSync(arquivoDaJanela, '{ isto não é JSON')
  const { width, height } = await comHost(retangulo)
  assert.deepEqual([width, height], [1280, 800])
})

test('a picture picked in the dialog gets a small PNG preview; files not picked are refused', async () => {
  const pasta = join(dados, 'fora-da-pasta-de-dados')
  mkdirSync(pasta, { recursive: true })
  const logo = join(pasta, 'logo.png')
  writeFileSync(logo, pngSolido(1600, 400, [200, 30, 60]))
  const texto = join(pasta, 'notas.png')
  writeFileSync(texto, 'não é uma imagem')
  await comHost(async (driver) => {
    const naoEscolhido = await invocarNaPagina(driver, 'dialog.image_preview', { path: logo })
    assert.deepEqual(naoEscolhido, { ok: false, valor: 'Só é possível pré-visualizar uma imagem escolhida agora no diálogo.' })

    responderDialogos(logo, texto)
    assert.deepEqual(await invocarNaPagina(driver, 'dialog.open', { options: {} }), { ok: true, valor: logo })
    // The same file by another spelling of its path is the file picked.
    const previa = await invocarNaPagina(driver, 'dialog.image_preview', { path: join(pasta, '..', 'fora-da-pasta-de-dados', 'logo.png') })
    assert.equal(previa.ok, true, JSON.stringify(previa))
    const png = Buffer.from(previa.valor.replace(/^data:image\/png;base64,/, ''), 'base64')
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [640, 160])

    await invocarNaPagina(driver, 'dialog.open', { options: {} })
    const ilegivel = await invocarNaPagina(driver, 'dialog.image_preview', { path: texto })
    assert.equal(ilegivel.ok, false)
    assert.match(ilegivel.valor, /Não foi possível ler a imagem notas\.png/)
  })
})
