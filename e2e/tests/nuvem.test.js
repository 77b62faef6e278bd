// Two computers of one account, run one after the other on this machine (the backend's port is fixed): the
// first publishes a session; the second sees the banner, brings the session with identical photos, link and
// values, and publishes it again; the first, started again, is told that another computer published later.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { createHash } from 'node:crypto'
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, capturarTela, esperarElemento, esperarPagina, esperarTexto, iniciarHost, until } from '../lib/host.js'
import { apiDoEstudio, entrar, iniciarPlataforma, irPara } from './clientes-ambiente.js'

const sha256 = (arquivo) => createHash('sha256').update(readFileSync(arquivo)).digest('hex')

// Waits until the element's text content holds `trecho` (the cards are buttons, whose WebDriver text is not
// dependable here).
async function esperarConteudo(driver, seletor, trecho, mensagem) {
  const conteudo = () => driver.executeScript('return document.querySelector(arguments[0])?.textContent ?? ""', seletor)
  await driver.wait(async () => (await conteudo()).includes(trecho), 15000, mensagem)
}

describe('sessions from another computer', () => {
  const estado = { plataforma: null, fotos: null, ensaioA: null, link: null, hashes: null }
  const dados = { A: mkdtempSync(join(tmpdir(), 'estudix-e2e-computador-a-')), B: mkdtempSync(join(tmpdir(), 'estudix-e2e-computador-b-')) }
  const computadores = { A: 'ESTUDIO-CENTRO', B: 'NOTEBOOK-CAMPO' }

  before(async () => {
    estado.plataforma = await iniciarPlataforma()
    // Photos large enough that the download and the previews take a moment the screenshot can catch.
    estado.fotos = mkdtempSync(join(tmpdir(), 'estudix-e2e-nuvem-fotos-'))
    for (let n = 1; n <= 10; n++) {
      execFileSync('convert', ['-size', '2400x1600', 'xc:gray', '+noise', 'Random', '-quality', '95', join(estado.fotos, `DSC_${n}.jpg`)])
    }
    estado.hashes = readdirSync(estado.fotos).map((nome) => sha256(join(estado.fotos, nome))).sort()
  })
  after(() => {
    estado.plataforma?.parar()
    for (const pasta of [dados.A, dados.B, estado.fotos]) if (pasta) rmSync(pasta, { recursive: true, force: true })
  })

  // One computer's window, signed in; closed at the end of `corpo`.
  async function noComputador(qual, corpo) {
    const host = await iniciarHost({
      dados: dados[qual],
      ambiente: {
        ESTUDIX_PLATAFORMA_URL: estado.plataforma.url,
        ESTUDIX_COMPUTADOR_ID: `computador-${qual}`,
        ESTUDIX_COMPUTADOR_NOME: computadores[qual],
      },
    })
    try {
      await esperarPagina(host.driver)
      // A folder that signed in before opens on the application; a new one on the login screen.
      const pronta = await host.driver.wait(until.elementLocated(By.css('#login-email, nav')), 20000, 'a tela inicial não abriu')
      if ((await pronta.getAttribute('id')) === 'login-email') await entrar(host.driver, estado.plataforma.conta)
      await corpo(host.driver, apiDoEstudio(host))
    } finally {
      await host.encerrar()
    }
  }

  async function publicarPeloDialogo(driver, rotulo) {
    await driver.findElement(By.xpath('//button[normalize-space(.)="Vitrine" or normalize-space(.)="Publicar na vitrine"]')).click()
    const botao = await esperarElemento(driver, '#pub-publicar')
    await driver.wait(async () => (await botao.getText()) === rotulo, 10000, `o botão não chegou a "${rotulo}"`)
    await botao.click()
    await esperarElemento(driver, '#pub-sucesso', 120000)
  }

  test('the first computer publishes a session', async () => {
    await noComputador('A', async (driver, api) => {
      const ensaio = await api('POST', '/ensaios/', {
        categoria: 'evento', titulo: 'Meia Maratona do Porto', modo_venda: 'avulso', preco_foto_extra: 19.9, local: 'Orla', data_sessao: '2026-11-15',
      })
      estado.ensaioA = ensaio.id
      await api('POST', '/fotos/importar', { ensaio_id: ensaio.id, pasta: estado.fotos })
      const preset = await api('POST', '/presets/', { nome: 'Vitrine', tipo: 'texto', texto: 'ESTUDIX', tamanho: 60, cor: '#ffffff', opacidade: 0.6, posicao: 'centro', margem: 0 })
      await api('POST', `/fotos/ensaio/${ensaio.id}/marca-dagua`, { preset_id: preset.id })
      await irPara(driver, `/ensaios/${ensaio.id}`, 'nav')
      await publicarPeloDialogo(driver, 'Publicar')
      estado.link = (await api('GET', `/publicacao/${ensaio.id}`)).link_publico
      assert.match(estado.link, /\/g\//)
      assert.deepEqual(await api('GET', '/nuvem/ensaios'), [])
    })
  })

  test('the second computer sees the banner, brings the session and publishes it again', async () => {
    await noComputador('B', async (driver, api) => {
      await irPara(driver, '/ensaios', '#en-novo')
      const banner = await esperarElemento(driver, '[data-teste="banner-nuvem"]', 15000)
      assert.match(await banner.getText(), /1 ensaio seu está em outro computador/)
      await capturarTela(driver, 'nuvem-banner')
      await driver.findElement(By.css('#en-ver-nuvem')).click()
      await esperarTexto(driver, 'Ensaios de outro computador')
      const bloco = await esperarElemento(driver, '[data-nuvem]')
      const textoBloco = await bloco.getText()
      assert.match(textoBloco, /Meia Maratona do Porto/)
      assert.match(textoBloco, /Evento · 10 fotos · \d+ MB · 15\/11\/2026/)
      assert.match(textoBloco, new RegExp(`Publicado de ${computadores.A} em \\d{2}/\\d{2}/\\d{4}`))
      await bloco.findElement(By.css('[data-trazer]')).click()
      await esperarElemento(driver, '[data-progresso]', 10000)
      await driver.sleep(300)  // the bar's width animates
      await capturarTela(driver, 'nuvem-dialogo-importando')
      const pronto = await esperarElemento(driver, '[data-pronto]', 180000)
      assert.equal(await pronto.getText(), 'Já está aqui')
      await driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space(.)="Fechar"]')).click()
      await driver.wait(async () => (await driver.findElements(By.css('[data-teste="banner-nuvem"]'))).length === 0, 10000,
        'o aviso não saiu depois de trazer o ensaio')

      const [ensaio] = await api('GET', '/ensaios/')
      await capturarTela(driver, 'nuvem-depois-de-trazer')
      await esperarConteudo(driver, '[data-ensaio-id]', 'Meia Maratona do Porto', 'o ensaio trazido não apareceu na lista')
      assert.equal(ensaio.titulo, 'Meia Maratona do Porto')
      assert.equal(ensaio.modo_venda, 'avulso')
      assert.equal(ensaio.preco_foto_extra, 19.9)
      assert.equal(ensaio.local, 'Orla')
      assert.equal(ensaio.data_sessao, '2026-11-15')
      const fotos = await api('GET', `/fotos/ensaio/${ensaio.id}`)
      assert.deepEqual(fotos.map((f) => sha256(f.arquivo_original)).sort(), estado.hashes)
      assert.equal((await api('GET', `/publicacao/${ensaio.id}`)).link_publico, estado.link)

      await irPara(driver, `/ensaios/${ensaio.id}`, 'nav')
      await publicarPeloDialogo(driver, 'Publicar de novo')
      assert.equal((await api('GET', `/publicacao/${ensaio.id}`)).link_publico, estado.link)
    })
  })

  test('the first computer, started again, is told another computer published later', async () => {
    await noComputador('A', async (driver) => {
      await irPara(driver, '/ensaios', '#en-novo')
      await esperarConteudo(driver, '[data-ensaio-id]', `Mais nova em ${computadores.B}`, 'o selo do outro computador não apareceu na lista')
      await capturarTela(driver, 'nuvem-selo-lista')
      assert.equal((await driver.findElements(By.css('[data-teste="banner-nuvem"]'))).length, 0)
      await irPara(driver, `/ensaios/${estado.ensaioA}`, 'nav')
      await esperarConteudo(driver, 'main', `Mais nova em ${computadores.B}`, 'o selo do outro computador não apareceu no ensaio')
      await driver.findElement(By.xpath('//button[normalize-space(.)="Vitrine"]')).click()
      await esperarTexto(driver, 'Outro computador publicou este ensaio depois')
      await esperarTexto(driver, `${computadores.B} publicou em`)
      const botao = await esperarElemento(driver, '#pub-publicar')
      await driver.wait(async () => (await botao.getText()) === 'Publicar mesmo assim', 10000)
      await driver.sleep(500)
      await capturarTela(driver, 'nuvem-aviso-outro-computador')
    })
  })
})
