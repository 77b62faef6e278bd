// Sessions through the real window: created in three steps with a package, a generated card imported (JPEGs
// of several orientations, a DNG, a text file) and imported again without additions, a text preset on two
// photos, a cover seen on the list, export of all photos (the DNG developed, JPEGs byte for byte), export
// again, a stopped export, removal of everything, and every original unchanged at the end.
import { describe, test, before } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { createHash } from 'node:crypto'
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { until } from 'selenium-webdriver'
import { By, capturarTela, pastaApp } from '../lib/host.js'
import { responderDialogos } from '../lib/dialogos.js'
import { aceitarConfirmacao, apiDoEstudio, clicarBotao, digitar, esperarSemDialogo, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const pastaBin = process.env.ESTUDIX_BIN_DIR ?? join(pastaApp, '..', 'bin')
const hash = (arquivo) => createHash('sha256').update(readFileSync(arquivo)).digest('hex')

// The card: four JPEGs stored with EXIF orientations 1, 3, 6 and 8, a synthetic DNG, four more JPEGs (so an
// export takes three slices) and a text file.
function gerarCartao() {
  const raiz = mkdtempSync(join(tmpdir(), 'estudix-e2e-ensaios-'))
  const cartao = join(raiz, 'DCIM')
  mkdirSync(cartao)
  const orientacoes = { 1: 'TopLeft', 3: 'BottomRight', 6: 'RightTop', 8: 'LeftBottom' }
  for (const [n, orient] of Object.entries(orientacoes)) {
    execFileSync('convert', ['-size', '600x400', 'plasma:red-blue', '-orient', orient, '-quality', '90', join(cartao, `IMG_${n}.jpg`)])
  }
  for (const n of [11, 12, 13, 14]) {
    execFileSync('convert', ['-size', '640x480', `gradient:#${n}4080-white`, join(cartao, `IMG_${n}.jpg`)])
  }
  const raw = join(raiz, 'raw')
  execFileSync(join(pastaBin, 'bench-imagem-gerar'), [raw, '1', '600', '400', '--dng'])
  copyFileSync(join(raw, 'raw_24mp.dng'), join(cartao, 'IMG_9.dng'))
  writeFileSync(join(cartao, 'leia-me.txt'), 'não é foto')
  return { raiz, cartao }
}

describe('sessions and their photos', () => {
  const { sessao } = usarEstudioConectado()
  const estado = { cartao: null, hashes: {} }
  const api = apiDoEstudio(sessao)

  const textoDe = (driver, seletor) =>
    driver.executeScript('return document.querySelector(arguments[0])?.textContent.replace(/\\s+/g, " ").trim() ?? null', seletor)
  async function esperarTexto(driver, seletor, condicao, mensagem) {
    await driver.wait(async () => condicao((await textoDe(driver, seletor)) ?? ''), 60000, mensagem)
    return textoDe(driver, seletor)
  }
  // Every tile's image, once loaded: its source and its natural width.
  const imagens = (driver) =>
    driver.executeScript("return [...document.querySelectorAll('[data-foto-id] img')].map((i) => ({ src: i.src, w: i.complete ? i.naturalWidth : 0 }))")
  async function esperarImagens(driver, n) {
    await driver.wait(async () => {
      const lista = await imagens(driver)
      return lista.length === n && lista.every((i) => i.w > 0)
    }, 30000, `as ${n} miniaturas não carregaram`)
    return imagens(driver)
  }
  const clicarNaFoto = (driver, indice, titulo) =>
    driver.executeScript(
      `const tile = document.querySelectorAll('[data-foto-id]')[arguments[0]];
       (arguments[1] ? tile.querySelector('[title="' + arguments[1] + '"]') : tile.querySelector('button')).click()`,
      indice, titulo ?? null)

  before(async () => {
    estado.cartao = gerarCartao()
    for (const nome of readdirSync(estado.cartao.cartao)) estado.hashes[nome] = hash(join(estado.cartao.cartao, nome))
  })

  test('creates a session in three steps with a package', async () => {
    const { driver } = sessao
    await api('POST', '/pacotes/', { nome: 'Essencial', categoria: 'studio', fotos_incluidas: 20, preco: 800.5, preco_foto_extra: 25 })
    await irPara(driver, '/ensaios', '#en-busca')
    await clicarBotao(driver, 'Novo ensaio')
    await digitar(driver, '#en-titulo', 'Newborn da Helena')
    await digitar(driver, '#en-local', 'Estúdio')
    await clicarBotao(driver, 'Continuar', 'dialogo')
    await (await driver.findElement(By.xpath('//*[@role="dialog"]//button[@data-pacote-id][.//span[normalize-space(.)="Essencial"]]'))).click()
    assert.equal(await driver.findElement(By.css('#en-preco')).getAttribute('value'), '800,50')
    await clicarBotao(driver, 'Continuar', 'dialogo')
    const venda = await textoDe(driver, '[data-teste="resumo-venda"]')
    assert.match(venda, /Pacote — Essencial: 20 fotos por R\$\s800,50, extra R\$\s25,00/)
    await clicarBotao(driver, 'Criar ensaio', 'dialogo')
    await esperarSemDialogo(driver)
    // The new session opens at once; its card is then on the list.
    await driver.wait(async () => /\/ensaios\/\d+$/.test(await driver.getCurrentUrl()), 10000, 'o ensaio criado não abriu')
    await irPara(driver, '/ensaios', '[data-ensaio-id]')
    const cartao = await esperarTexto(driver, '[data-ensaio-id]', (t) => t.includes('Newborn da Helena'), 'o ensaio não apareceu')
    assert.match(cartao, /Rascunho.*Newborn da Helena.*Ensaio Studio · Pacote.*20 fotos · R\$\s800,50 · extra R\$\s25,00/)
  })

  test('imports a card once, showing every thumbnail', async () => {
    const { driver } = sessao
    await (await driver.findElement(By.css('[data-ensaio-id]'))).click()
    await driver.wait(async () => (await driver.findElements(By.css('#fo-importar-pasta'))).length > 0, 15000)
    responderDialogos(estado.cartao.cartao)
    await clicarBotao(driver, 'Importar pasta')
    assert.equal(await esperarTexto(driver, '[data-teste="sucesso"]', (t) => t !== '', 'a importação não terminou'), '9 importadas · 1 arquivo que não é foto ignorado')
    const primeiras = await esperarImagens(driver, 9)
    assert.equal(await textoDe(driver, '[data-teste="sem-marca"]'), "9 sem marca d'água")
    assert.match(await textoDe(driver, '[data-teste="status"]'), /Fotos importadas/)

    responderDialogos(estado.cartao.cartao)
    await clicarBotao(driver, 'Importar pasta')
    await esperarTexto(driver, '[data-teste="sucesso"]', (t) => t === '0 importadas · 9 já estavam no ensaio · 1 arquivo que não é foto ignorado', 'a segunda importação não respondeu')
    assert.deepEqual(await esperarImagens(driver, 9), primeiras)
    await driver.sleep(2000)
    await capturarTela(driver, 'ensaios--aba-fotos')
  })

  test('a preset marks two selected photos and a cover shows on the list', async () => {
    const { driver } = sessao
    const preset = await api('POST', '/presets/', {
      nome: 'Assinatura', tipo: 'texto', texto: 'ESTUDIX', tamanho: 120, cor: '#ffffff', opacidade: 1, posicao: 'centro', margem: 0,
    })
    const antes = await imagens(driver)
    await clicarNaFoto(driver, 0)
    await clicarNaFoto(driver, 1)
    await clicarBotao(driver, "Marca d'água (2)")
    const escolha = await driver.wait(until.elementLocated(By.css('#marca-preset')), 10000, 'o diálogo da marca não abriu')
    assert.ok((await escolha.getText()).includes(`Assinatura (ESTUDIX)`))
    await clicarBotao(driver, 'Aplicar', 'dialogo')
    await esperarTexto(driver, '[data-teste="sucesso"]', (t) => t === "Marca d'água aplicada em 2 fotos", 'a marca não terminou')
    assert.equal(await textoDe(driver, '[data-teste="sem-marca"]'), "7 sem marca d'água")
    const depois = await esperarImagens(driver, 9)
    assert.notEqual(depois[0].src, antes[0].src)
    assert.notEqual(depois[1].src, antes[1].src)
    assert.equal(depois[2].src, antes[2].src)
    assert.ok(preset.id)
    await driver.sleep(2000)
    await capturarTela(driver, 'ensaios--aba-fotos-com-marca')

    await clicarNaFoto(driver, 2, 'Definir como capa')
    await driver.wait(async () => (await driver.executeScript(
      "return document.querySelectorAll('[data-foto-id]')[2].textContent.includes('CAPA')")), 10000, 'a capa não mudou')
    await irPara(driver, '/ensaios', '[data-ensaio-id]')
    await driver.wait(async () => (await driver.executeScript(
      "const i = document.querySelector('[data-teste=capa]'); return i && i.complete && i.naturalWidth > 0 && i.src")) === depois[2].src,
    10000, 'a capa não aparece no cartão')
    await driver.sleep(500)
    await capturarTela(driver, 'ensaios--lista')
  })

  test('exports all photos, reports them already there, and stops midway', async () => {
    const { driver } = sessao
    await (await driver.findElement(By.css('[data-ensaio-id]'))).click()
    await (await driver.wait(async () => (await driver.findElements(By.css('[data-aba="entrega"]')))[0], 15000)).click()
    const destino = join(estado.cartao.raiz, 'entrega')
    mkdirSync(destino)
    responderDialogos(destino)
    await clicarBotao(driver, 'Escolher pasta')
    await esperarTexto(driver, '[data-teste="pasta"]', (t) => t === destino, 'a pasta não foi escolhida')
    await clicarBotao(driver, 'Exportar 9 fotos')
    assert.equal(await esperarTexto(driver, '[data-teste="resumo-exportacao"]', (t) => t !== '', 'a exportação não terminou'), '9 exportadas')
    for (const nome of readdirSync(estado.cartao.cartao).filter((n) => n.endsWith('.jpg'))) {
      assert.equal(hash(join(destino, nome)), estado.hashes[nome], nome)
    }
    const revelado = readFileSync(join(destino, 'IMG_9.jpg'))
    assert.equal(revelado.subarray(0, 2).toString('hex'), 'ffd8')
    await driver.sleep(300)
    await capturarTela(driver, 'ensaios--aba-entrega')

    await clicarBotao(driver, 'Exportar 9 fotos')
    await esperarTexto(driver, '[data-teste="resumo-exportacao"]', (t) => t === '0 exportadas · 9 já estavam na pasta', 'a segunda exportação não respondeu')

    const outra = join(estado.cartao.raiz, 'parcial')
    mkdirSync(outra)
    responderDialogos(outra)
    await clicarBotao(driver, 'Escolher pasta')
    await esperarTexto(driver, '[data-teste="pasta"]', (t) => t === outra, 'a segunda pasta não foi escolhida')
    // "Parar" right after the first slice left: small files export faster than a click through the driver.
    await driver.executeAsyncScript(`const pronto = arguments[arguments.length - 1]
      document.querySelector('#ent-exportar').click()
      setTimeout(() => { document.querySelector('#ent-parar').click(); pronto() }, 0)`)
    const resumo = await esperarTexto(driver, '[data-teste="resumo-exportacao"]', (t) => t !== '', 'a exportação parada não terminou')
    const exportadas = Number(resumo.match(/^(\d+)/)[1])
    assert.ok(exportadas > 0 && exportadas < 9 && exportadas % 4 === 0, resumo)
    assert.equal(readdirSync(outra).filter((n) => !n.startsWith('.')).length, exportadas)
  })

  test('removing every photo leaves the originals untouched', async () => {
    const { driver } = sessao
    await (await driver.findElement(By.css('[data-aba="fotos"]'))).click()
    await esperarImagens(driver, 9)
    await clicarBotao(driver, 'selecionar todas')
    await clicarBotao(driver, 'Remover (9)')
    await aceitarConfirmacao(driver, 'Remover TODAS as 9 fotos do ensaio? As miniaturas geradas são apagadas; os arquivos originais não.')
    await esperarTexto(driver, '[data-teste="sucesso"]', (t) => t === '9 fotos removidas', 'a remoção não terminou')
    await driver.wait(async () => (await driver.findElements(By.css('[data-foto-id]'))).length === 0, 10000)
    for (const [nome, valor] of Object.entries(estado.hashes)) assert.equal(hash(join(estado.cartao.cartao, nome)), valor, nome)
  })
})
