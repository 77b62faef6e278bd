// A camera card through the real window to the platform and away again: "Importar pasta" on the card's root
// finds the photos in DCIM/100CANON and DCIM/101CANON (JPEG and phone HEIC), skips the video and the camera's
// MISC folder, and says so; the session goes online from the publication dialog; deleting it asks about its
// live gallery, closes it on the platform, and leaves nothing of the session in the data folder. A TIFF
// delivery session is published the same way and its client downloads full-size JPEGs.
import { describe, test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { execFile } from 'node:child_process'
import { existsSync, mkdirSync, mkdtempSync, readdirSync, statSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, relative } from 'node:path'
import { promisify } from 'node:util'
import { By, capturarTela, esperarElemento, esperarTexto, until } from '../lib/host.js'
import { responderDialogos } from '../lib/dialogos.js'
import { clicar, iniciarNavegador } from '../lib/navegador.js'
import { aceitarConfirmacao, apiDoEstudio, clicarBotao, irPara, usarEstudioConectado } from './clientes-ambiente.js'

// Images are made without blocking the event loop (a blocked loop leaves stale keep-alive sockets behind).
const executar = promisify(execFile)

// Width and height of a JPEG, from its first start-of-frame marker.
function dimensoesJpeg(bytes) {
  assert.equal(bytes.subarray(0, 2).toString('hex'), 'ffd8', 'não é um JPEG')
  for (let i = 2; i + 9 < bytes.length;) {
    const marcador = bytes[i + 1]
    if (marcador >= 0xc0 && marcador <= 0xcf && ![0xc4, 0xc8, 0xcc].includes(marcador)) {
      return { largura: bytes.readUInt16BE(i + 7), altura: bytes.readUInt16BE(i + 5) }
    }
    i += 2 + bytes.readUInt16BE(i + 2)
  }
  throw new Error('JPEG sem quadro')
}

// The card as a camera leaves it: two numbered folders under DCIM (JPEGs, phone HEICs, a clip) and the camera's
// own MISC folder, whose JPEG must not be taken for a photo of the session. HEICs are portrait, to see them upright.
async function gerarCartao() {
  const raiz = mkdtempSync(join(tmpdir(), 'estudix-e2e-cartao-'))
  const pastas = { a: join(raiz, 'DCIM', '100CANON'), b: join(raiz, 'DCIM', '101CANON'), misc: join(raiz, 'MISC') }
  for (const pasta of Object.values(pastas)) mkdirSync(pasta, { recursive: true })
  const jpeg = (arquivo, cor) => executar('convert', ['-size', '900x600', `gradient:${cor}-black`, '-quality', '88', arquivo])
  async function heic(arquivo, cor) {
    const png = `${arquivo}.png`
    await executar('convert', ['-size', '400x600', `plasma:${cor}-white`, png])
    await executar('heif-enc', ['-q', '70', png, '-o', arquivo])
    await executar('rm', [png])
  }
  await jpeg(join(pastas.a, 'IMG_0001.JPG'), '#c04020')
  await jpeg(join(pastas.a, 'IMG_0002.JPG'), '#20a040')
  await heic(join(pastas.a, 'IMG_0003.HEIC'), 'orange')
  await jpeg(join(pastas.b, 'IMG_0101.JPG'), '#2040c0')
  await heic(join(pastas.b, 'IMG_0102.HEIC'), 'purple')
  writeFileSync(join(pastas.b, 'MVI_0103.MOV'), Buffer.concat([Buffer.from('\0\0\0\x14ftypqt  '), Buffer.alloc(4096, 7)]))
  await jpeg(join(pastas.misc, 'IMG_9999.JPG'), '#808080')
  return raiz
}

// Every file of the data folder with its size, but the databases and logs, which change with any use.
function arquivosDaPasta(pasta) {
  const lista = {}
  for (const nome of readdirSync(pasta, { recursive: true })) {
    const caminho = join(pasta, nome)
    if (!statSync(caminho).isFile() || /\.db|\.log$/.test(nome)) continue
    lista[relative(pasta, caminho)] = statSync(caminho).size
  }
  return lista
}

describe('a card published and deleted', () => {
  const { sessao } = usarEstudioConectado()
  const api = apiDoEstudio(sessao)
  const estado = { cartao: null, preset: null, ensaio: null, link: null, navegador: null }

  async function publicarPelaJanela(ensaio) {
    const { driver } = sessao
    await irPara(driver, `/ensaios/${ensaio}`, 'nav[role="tablist"]')
    await clicarBotao(driver, 'Publicar na vitrine')
    await (await esperarElemento(driver, '#pub-publicar')).click()
    const fim = await esperarElemento(driver, '[data-vista="fim"]', 120000)
    const sucesso = await driver.findElements(By.css('#pub-sucesso'))
    assert.equal(sucesso.length, 1, `a publicação falhou: ${await fim.getText()}`)
    assert.equal(await sucesso[0].getText(), 'Galeria enviada com sucesso!')
    await esperarElemento(driver, '#pub-link')
    return driver.executeScript("return document.querySelector('#pub-link').textContent.trim()")
  }

  before(async () => {
    estado.cartao = await gerarCartao()
    estado.preset = (await api('POST', '/presets/', {
      nome: 'Vitrine', tipo: 'texto', texto: 'ESTUDIX', tamanho: 60, cor: '#ffffff', opacidade: 0.6, posicao: 'centro', margem: 0,
    })).id
    estado.navegador = await iniciarNavegador()
  })

  after(async () => {
    await estado.navegador?.encerrar()
  })

  test('imports the card from its root, says what was found and skipped, and shows the HEIC photos upright', async () => {
    const { driver } = sessao
    const ensaio = await api('POST', '/ensaios/', { categoria: 'evento', titulo: 'Aniversário da Clara', modo_venda: 'avulso', preco_foto_extra: 18 })
    estado.ensaio = ensaio.id
    estado.antes = arquivosDaPasta(sessao.pastaEstudix)

    await irPara(driver, `/ensaios/${ensaio.id}`, '#fo-importar-pasta')
    responderDialogos(estado.cartao)
    await clicarBotao(driver, 'Importar pasta')
    const resumo = await driver.wait(async () => {
      const texto = await driver.executeScript("return document.querySelector('[data-teste=\"sucesso\"]')?.textContent.trim() ?? ''")
      return texto || false
    }, 60000, 'a importação não terminou')
    assert.equal(resumo, '5 importadas de 2 pastas (DCIM/100CANON, DCIM/101CANON) · 1 arquivo que não é foto ignorado')

    const fotos = await api('GET', `/fotos/ensaio/${ensaio.id}`)
    assert.deepEqual(fotos.map((f) => f.arquivo_original.split('/').pop()).sort(), ['IMG_0001.JPG', 'IMG_0002.JPG', 'IMG_0003.HEIC', 'IMG_0101.JPG', 'IMG_0102.HEIC'])
    // Every thumbnail loaded; the phone photos' ones stand upright like their 400×600 originals.
    const miniaturas = await driver.wait(async () => {
      const lista = await driver.executeScript(
        "return [...document.querySelectorAll('[data-foto-id] img')].map((i) => ({ alt: i.alt, src: i.src, w: i.complete ? i.naturalWidth : 0, h: i.naturalHeight }))")
      return lista.length === 5 && lista.every((i) => i.w > 0) ? lista : false
    }, 30000, 'as 5 miniaturas não carregaram')
    const retratos = miniaturas.filter((m) => m.h > m.w)
    assert.equal(retratos.length, 2, JSON.stringify(miniaturas))
    await driver.sleep(1500)
    await capturarTela(driver, 'cartao-importado')
  })

  test('publishes the card session from the dialog; its HEIC proofs are upright JPEGs online', async () => {
    const { driver } = sessao
    await api('POST', `/fotos/ensaio/${estado.ensaio}/marca-dagua`, { preset_id: estado.preset })
    estado.link = await publicarPelaJanela(estado.ensaio)
    await driver.sleep(600)
    await capturarTela(driver, 'cartao-publicado')
    await clicarBotao(driver, 'Fechar', 'dialog')

    const pagina = await (await fetch(estado.link)).text()
    const ids = [...pagina.matchAll(/class="foto" data-foto="(\d+)"/g)].map((m) => m[1])
    assert.equal(ids.length, 5)
    const formatos = []
    for (const id of ids) {
      const prova = await fetch(`${estado.link}/provas/${id}`)
      assert.equal(prova.status, 200)
      const { largura, altura } = dimensoesJpeg(Buffer.from(await prova.arrayBuffer()))
      formatos.push(altura > largura ? 'retrato' : 'paisagem')
    }
    assert.deepEqual(formatos.sort(), ['paisagem', 'paisagem', 'paisagem', 'retrato', 'retrato'])

    const cliente = estado.navegador.driver
    await cliente.get(estado.link)
    await esperarElemento(cliente, '#grade-fotos')
    await cliente.wait(() => cliente.executeScript(
      "return [...document.querySelectorAll('.grade .foto > a > img')].every((i) => i.complete && i.naturalWidth > 0)"), 15000, 'as provas não carregaram')
    await capturarTela(cliente, 'cartao-galeria-no-ar')
  })

  test('deleting the session asks about its live gallery, closes it online and leaves nothing on disk', async () => {
    const { driver } = sessao
    await irPara(driver, `/ensaios/${estado.ensaio}`, '#ensaio-excluir')
    await (await driver.findElement(By.css('#ensaio-excluir'))).click()
    await aceitarConfirmacao(driver,
      'Excluir o ensaio "Aniversário da Clara"? As prévias saem do Estudix; os arquivos originais não são apagados.')
    const pergunta = await esperarElemento(driver, '#excluir-encerrar-galeria')
    await driver.wait(until.elementIsVisible(pergunta), 10000)
    await esperarTexto(driver, 'Este ensaio tem uma galeria na vitrine')
    await driver.sleep(400)
    await capturarTela(driver, 'cartao-excluir-pergunta')
    await pergunta.click()
    await driver.wait(async () => /\/ensaios\/?$/.test(await driver.getCurrentUrl()), 20000, 'a exclusão não voltou à lista')
    await driver.sleep(500)
    await capturarTela(driver, 'cartao-excluido-lista')

    // Online: the link answers the closed page, and nothing can be bought.
    const resposta = await fetch(estado.link)
    assert.equal(resposta.status, 410)
    assert.match(await resposta.text(), /Esta galeria foi encerrada/)
    const compra = await fetch(`${estado.link}/pedidos`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ fotos: [1], nome: 'Ana Souza', email: 'ana@exemplo.com.br' }),
    })
    assert.ok(compra.status >= 400, `a galeria encerrada aceitou um pedido (${compra.status})`)
    const cliente = estado.navegador.driver
    await cliente.get(estado.link)
    assert.equal(await (await esperarElemento(cliente, 'h1')).getText(), 'Esta galeria foi encerrada')
    await capturarTela(cliente, 'cartao-galeria-encerrada')

    // Here: the session is gone, and the data folder holds what it held before the card came in.
    assert.ok(!(await api('GET', '/ensaios/')).some((e) => e.id === estado.ensaio))
    assert.deepEqual(arquivosDaPasta(sessao.pastaEstudix), estado.antes)
  })

  test('a TIFF delivery session publishes and its client downloads full-size JPEGs', async () => {
    const { driver } = sessao
    const pasta = mkdtempSync(join(tmpdir(), 'estudix-e2e-tiff-'))
    await executar('convert', ['-size', '1200x800', 'plasma:teal-yellow', '-depth', '16', join(pasta, 'ESTUDIO_1.tif')])
    await executar('convert', ['-size', '800x1200', 'gradient:#a03060-white', '-compress', 'lzw', join(pasta, 'ESTUDIO_2.tiff')])
    const ensaio = await api('POST', '/ensaios/', { categoria: 'studio', titulo: 'Retratos em TIFF', modo_venda: 'entrega' })
    await api('POST', '/fotos/importar', { ensaio_id: ensaio.id, pasta })
    const link = await publicarPelaJanela(ensaio.id)
    const codigo = await (await esperarElemento(driver, '#pub-codigo')).getText()
    await driver.sleep(600)
    await capturarTela(driver, 'cartao-tiff-publicado')
    await clicarBotao(driver, 'Fechar', 'dialog')
    // The JPEG copies made for the upload do not stay behind.
    assert.ok(!existsSync(join(sessao.pastaEstudix, 'publicacao', String(ensaio.id))) ||
      readdirSync(join(sessao.pastaEstudix, 'publicacao', String(ensaio.id))).length === 0)

    const cliente = estado.navegador.driver
    await cliente.get(link)
    await (await esperarElemento(cliente, '#codigo-acesso')).sendKeys(codigo)
    await clicar(cliente, '#entrar-galeria')
    await esperarElemento(cliente, '#grade-fotos')
    await cliente.wait(() => cliente.executeScript(
      "return [...document.querySelectorAll('.grade .foto > a > img')].every((i) => i.complete && i.naturalWidth > 0)"), 15000, 'as fotos não carregaram')
    await capturarTela(cliente, 'cartao-tiff-entrega')
    const slug = link.split('/').pop()
    const cookie = await cliente.manage().getCookie(`vitrine_galeria_${slug}`)
    const ids = await cliente.executeScript("return [...document.querySelectorAll('.grade .foto')].map((f) => f.dataset.foto)")
    assert.equal(ids.length, 2)
    const tamanhos = []
    for (const id of ids) {
      const foto = await fetch(`${link}/fotos/${id}`, { headers: { Cookie: `${cookie.name}=${cookie.value}` } })
      assert.equal(foto.status, 200)
      assert.match(foto.headers.get('content-type'), /^image\/jpeg/)
      const { largura, altura } = dimensoesJpeg(Buffer.from(await foto.arrayBuffer()))
      tamanhos.push(`${largura}x${altura}`)
    }
    assert.deepEqual(tamanhos.sort(), ['1200x800', '800x1200'])
  })
})
