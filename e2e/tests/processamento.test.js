// Watermark presets and the batch screen through the real window: a text and a logo preset made in settings,
// a generated memory card added through the folder dialog, a batch stopped during its second slice, resumed,
// and its errors repeated; the output folder then holds upright marked JPEGs with thumbnails and nothing else.
import { describe, test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { spawnSync } from 'node:child_process'
import { mkdtempSync, openSync, readSync, closeSync, readdirSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, capturarTela, esperarElemento, esperarTexto, pastaApp } from '../lib/host.js'
import { responderDialogos } from '../lib/dialogos.js'
import { clicarBotao, digitar, esperarSemDialogo, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const pastaBin = process.env.ESTUDIX_BIN_DIR ?? join(pastaApp, '..', 'bin')

// Width and height from a JPEG's frame header.
function tamanhoJpeg(caminho) {
  const arquivo = openSync(caminho, 'r')
  const cabeca = Buffer.alloc(256 * 1024)
  const lidos = readSync(arquivo, cabeca, 0, cabeca.length, 0)
  closeSync(arquivo)
  for (let i = 2; i + 9 < lidos; ) {
    const marcador = cabeca[i + 1]
    const tamanho = cabeca.readUInt16BE(i + 2)
    if (marcador >= 0xc0 && marcador <= 0xc3) return [cabeca.readUInt16BE(i + 7), cabeca.readUInt16BE(i + 5)]
    i += 2 + tamanho
  }
  throw new Error(`sem cabeçalho de quadro: ${caminho}`)
}

function arquivosAbaixo(pasta, prefixo = '') {
  return readdirSync(pasta, { withFileTypes: true }).flatMap((item) =>
    item.isDirectory() ? arquivosAbaixo(join(pasta, item.name), `${prefixo}${item.name}/`) : [`${prefixo}${item.name}`],
  )
}

async function texto(driver, seletor) {
  return driver.executeScript(`return document.querySelector(${JSON.stringify(seletor)})?.textContent.replace(/\\s+/g, ' ').trim() ?? ''`)
}

describe('watermark presets and batch processing', () => {
  const { sessao } = usarEstudioConectado()
  const pasta = mkdtempSync(join(tmpdir(), 'estudix-cartao-'))
  const cartao = join(pasta, 'cartao')
  const logo = join(pasta, 'logo.png')
  const saida = join(cartao, 'Estudix')

  before(() => {
    const feito = spawnSync(join(pastaBin, 'estudix-gerar-cartao'), [cartao, logo, '3000', '2000'])
    assert.equal(feito.status, 0, String(feito.stderr))
  })
  after(() => rmSync(pasta, { recursive: true, force: true }))

  test('creates a text preset and a logo preset', async () => {
    const { driver } = sessao
    await irPara(driver, '/configuracoes?aba=marca', '#pr-novo')
    await clicarBotao(driver, 'Novo modelo')
    await digitar(driver, '#pr-nome', 'Padrão')
    await digitar(driver, '#pr-texto', '© Estúdio Luz')
    await capturarTela(driver, 'processamento--dialogo-preset')
    await clicarBotao(driver, 'Criar modelo', 'dialogo')
    await esperarSemDialogo(driver)

    await clicarBotao(driver, 'Novo modelo')
    await digitar(driver, '#pr-nome', 'Logo dourado')
    await clicarBotao(driver, 'Logo', 'dialogo')
    responderDialogos(logo)
    await (await esperarElemento(driver, '#pr-escolher-logo')).click()
    await driver.wait(async () => (await texto(driver, '[role="dialog"]')).includes('logo.png'), 10000, 'o logo não foi escolhido')
    await (await driver.findElement(By.css('[data-posicao="superior-esquerda"]'))).click()
    await clicarBotao(driver, 'Criar modelo', 'dialogo')
    await esperarSemDialogo(driver)

    await driver.wait(async () => (await driver.findElements(By.css('[data-preset-id]'))).length === 2, 10000)
    const cartoes = await driver.executeScript(
      "return [...document.querySelectorAll('[data-preset-id]')].map((c) => c.textContent.replace(/\\s+/g, ' ').trim())",
    )
    assert.match(cartoes[0], /Padrão.*“© Estúdio Luz”.*Texto.*Inferior direita.*opacidade 50%.*36 px.*margem 24 px/)
    assert.match(cartoes[1], /Logo dourado.*Logo.*Superior esquerda.*opacidade 50%.*20% da largura.*margem 24 px/)
    // The logo preview is the copy in the data folder, served through the asset protocol.
    const carregado = await driver.executeScript(
      "const img = document.querySelector('[data-preset-id] img[data-marca]'); return !!img && img.complete && img.naturalWidth > 0",
    )
    assert.equal(carregado, true)
    await capturarTela(driver, 'processamento--presets')
  })

  test('adds a card folder with its subfolders', async () => {
    const { driver } = sessao
    await irPara(driver, '/processar', '#pr-add-pasta')
    await esperarTexto(driver, 'Fila vazia')
    await (await driver.findElement(By.css('#pr-subpastas'))).click()
    responderDialogos(cartao)
    await (await driver.findElement(By.css('#pr-add-pasta'))).click()
    await driver.wait(async () => (await texto(driver, '[data-mensagem-adicao]')) !== '', 15000, 'a pasta não foi listada')
    assert.equal(await texto(driver, '[data-mensagem-adicao]'), '11 arquivos adicionados · 1 ignorado (não são imagem)')
    assert.equal(await texto(driver, '[data-pasta-saida]'), saida)
    assert.equal(await texto(driver, '#pr-processar'), 'Processar 11 fotos')
    // Adding the same folder again adds nothing.
    responderDialogos(cartao)
    await (await driver.findElement(By.css('#pr-add-pasta'))).click()
    await driver.wait(async () => (await texto(driver, '[data-mensagem-adicao]')).startsWith('0 arquivos'), 15000)
  })

  test('stops during the second slice, resumes and repeats the errors', async () => {
    const { driver } = sessao
    // The page itself presses "Cancelar" as soon as the first slice is counted: a WebDriver round trip on a
    // busy machine can outlast the second slice.
    await driver.executeScript(`
      const vigia = setInterval(() => {
        const resumo = document.querySelector('[data-resumo="rodando"]')
        if (!resumo || !resumo.textContent.includes('4 / 11')) return
        clearInterval(vigia)
        ;[...resumo.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Cancelar').click()
      }, 10)`)
    await (await driver.findElement(By.css('#pr-processar'))).click()
    await driver.wait(async () => (await texto(driver, '[data-resumo="resultado"]')) !== '', 60000, 'o lote não parou')
    assert.match(await texto(driver, '[data-resumo="resultado"]'), /^Lote interrompido — 8 prontas em /)
    assert.equal(await texto(driver, '#pr-processar'), 'Processar 3 fotos')

    await (await driver.findElement(By.css('#pr-processar'))).click()
    await driver.wait(async () => (await texto(driver, '[data-resumo="resultado"]')).startsWith('Lote concluído'), 60000)
    assert.match(await texto(driver, '[data-resumo="resultado"]'), /^Lote concluído — 2 prontas, 1 com erro em /)
    const erro = await texto(driver, '[data-status="erro"] [data-erro]')
    assert.match(erro, /incompleto/i)
    await capturarTela(driver, 'processamento--lote')

    await clicarBotao(driver, 'Repetir erros')
    assert.equal(await texto(driver, '#pr-processar'), 'Processar 1 foto')
    await (await driver.findElement(By.css('#pr-processar'))).click()
    await driver.wait(async () => (await texto(driver, '[data-resumo="resultado"]')).includes('com erro'), 60000)
    assert.match(await texto(driver, '[data-resumo="resultado"]'), /^Lote concluído — 0 prontas, 1 com erro/)

    const arquivos = arquivosAbaixo(saida).sort()
    const fotos = arquivos.filter((a) => !a.startsWith('miniaturas/'))
    assert.deepEqual(fotos, ['IMG_0001.jpg', 'IMG_0002.jpg', 'IMG_0003.jpg', 'IMG_0004.jpg', 'IMG_0005.jpg', 'IMG_0006.jpg', 'IMG_0007.jpg', 'RAW_0001.jpg', 'arte.jpg', 'scan.jpg'])
    assert.deepEqual(arquivos.filter((a) => a.startsWith('miniaturas/')), fotos.map((f) => `miniaturas/${f}`))
    for (const foto of fotos) assert.deepEqual(tamanhoJpeg(join(saida, foto)), [3000, 2000], foto)
  })
})
