// The published galleries as the studio's clients see them, in a real browser beside the real window: the
// gallery page and its bib search, what pausing, closing and reopening change on the desktop and online, a
// delivery gallery behind its access code (ZIP equal to the desktop's own export), and a publication that loses
// the platform halfway and resumes without uploading twice or showing a mixed gallery.
import { describe, test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { createHash } from 'node:crypto'
import { execFile } from 'node:child_process'
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { promisify } from 'node:util'
import { By, capturarTela, erroDeNavegacao, esperarElemento, esperarTexto, until } from '../lib/host.js'
import { iniciarNavegador } from '../lib/navegador.js'
import { aceitarConfirmacao, apiDoEstudio, clicarBotao, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const sha256 = (dados) => createHash('sha256').update(dados).digest('hex')
// Images are made without blocking the event loop: a blocked loop keeps idle keep-alive sockets that the
// backend has meanwhile closed, and the next request on one fails.
const executar = promisify(execFile)

// Large photos of random noise (each its own pixels, so proofs differ too): heavy enough to cut an upload.
async function ruidos(pasta, quantidade, prefixo) {
  for (let n = 1; n <= quantidade; n++) {
    await executar('vips', ['gaussnoise', join(pasta, `${prefixo}_${n}.jpg[Q=85]`), '4000', '3000', '--mean', '128', '--sigma', '50'])
  }
}

async function gradientes(pasta, quantidade, prefixo) {
  for (let n = 1; n <= quantidade; n++) {
    await executar('convert', ['-size', '900x600', `gradient:#${n}a40${n}0-black`, join(pasta, `${prefixo}_${n}.jpg`)])
  }
}

describe('galleries seen by the clients', () => {
  const { sessao, contexto } = usarEstudioConectado()
  const api = apiDoEstudio(sessao)
  const estado = { avulso: null, link: null, preset: null, navegador: null }

  async function publicarPelaApi(ensaio) {
    await api('POST', `/publicacao/${ensaio}`, { categoria_web: 'CORRIDA_RUA' })
    for (let i = 0; i < 600; i++) {
      const atual = await api('GET', `/publicacao/${ensaio}`)
      if (atual.fase === 'concluida') return atual
      if (atual.fase === 'erro') throw new Error(`publicação falhou: ${atual.erro}`)
      await new Promise((r) => setTimeout(r, 100))
    }
    throw new Error('a publicação não terminou em 60 s')
  }

  async function novoEnsaio(corpo, pasta) {
    const ensaio = await api('POST', '/ensaios/', corpo)
    await api('POST', '/fotos/importar', { ensaio_id: ensaio.id, pasta })
    return { ensaio, fotos: await api('GET', `/fotos/ensaio/${ensaio.id}`) }
  }

  // The gallery's photo ids as the page lists them, in the browser or over plain HTTP.
  const idsNaPagina = (html) => [...html.matchAll(/class="foto" data-foto="(\d+)"/g)].map((m) => m[1])
  const idsNoNavegador = (driver) =>
    driver.executeScript("return [...document.querySelectorAll('.grade .foto')].map((f) => f.dataset.foto)")

  before(async () => {
    const pasta = mkdtempSync(join(tmpdir(), 'estudix-e2e-galerias-'))
    await gradientes(pasta, 6, 'CORRIDA')
    const { ensaio, fotos } = await novoEnsaio(
      { categoria: 'evento', titulo: 'Corrida da Orla 5 km', modo_venda: 'avulso', preco_foto_extra: 15 }, pasta)
    estado.avulso = ensaio.id
    for (const foto of [fotos[0], fotos[3]]) await api('PATCH', `/fotos/${foto.id}/numero`, { numero_identificacao: '1234' })
    await api('PATCH', `/fotos/${fotos[5].id}/numero`, { numero_identificacao: '5678' })
    estado.preset = (await api('POST', '/presets/', {
      nome: 'Vitrine', tipo: 'texto', texto: 'ESTUDIX', tamanho: 60, cor: '#ffffff', opacidade: 0.6, posicao: 'centro', margem: 0,
    })).id
    await api('POST', `/fotos/ensaio/${ensaio.id}/marca-dagua`, { preset_id: estado.preset })
    estado.link = (await publicarPelaApi(ensaio.id)).link_publico
    estado.navegador = await iniciarNavegador()
  })

  after(async () => {
    await estado.navegador?.encerrar()
  })

  test('the gallery page shows the marked proofs, finds a bib number and opens the viewer', async () => {
    const { driver } = estado.navegador
    await driver.get(estado.link)
    await esperarElemento(driver, '#grade-fotos')
    assert.equal((await idsNoNavegador(driver)).length, 6)
    assert.equal(await driver.findElement(By.css('#galeria-titulo')).getText(), 'Corrida da Orla 5 km')
    await driver.wait(
      () => driver.executeScript("const i = document.querySelector('.grade img'); return i.complete && i.naturalWidth > 0"),
      10000, 'a primeira prova não carregou')
    await capturarTela(driver, 'galerias-pagina')

    await driver.findElement(By.css('#busca-numero')).sendKeys('1234')
    await driver.findElement(By.css('#buscar-numero')).click()
    await driver.wait(async () => (await idsNoNavegador(driver)).length === 2, 10000, 'a busca não filtrou')
    assert.equal(await driver.findElement(By.css('#contagem-fotos')).getText(), '2 fotos com o número 1234')
    const [primeira] = await idsNoNavegador(driver)

    await driver.findElement(By.css(`.foto[data-foto="${primeira}"] a`)).click()
    const visor = await driver.findElement(By.css(`#foto-${primeira}`))
    await driver.wait(until.elementIsVisible(visor), 5000, 'o visor não abriu')
    await driver.wait(() => driver.executeScript(`return document.querySelector('#foto-${primeira} img').naturalWidth > 0`),
      10000, 'a prova grande não carregou no visor')
    await capturarTela(driver, 'galerias-visor')

    assert.equal((await fetch(`${estado.link}/fotos/${primeira}`)).status, 403)
    assert.equal((await fetch(`${estado.link}/fotos.zip`)).status, 403)
    const prova = await fetch(`${estado.link}/provas/${primeira}`)
    assert.equal(prova.status, 200)
    assert.match(prova.headers.get('content-type'), /^image\//)
  })

  test('pausing, closing and reopening change the badges on the desktop and what the page shows', async () => {
    const { driver } = sessao
    const cliente = estado.navegador.driver
    // A web badge: an element with a hint (tooltip) whose text is exactly the badge's.
    const selo = (texto, dentro = '') =>
      driver.wait(until.elementLocated(By.xpath(`${dentro}//*[@title and normalize-space(.)="${texto}"]`)),
        10000, `o selo "${texto}" não apareceu`)
    async function seloNaLista(texto) {
      await irPara(driver, '/ensaios', `[data-ensaio-id="${estado.avulso}"]`)
      await selo(texto, `//*[@data-ensaio-id="${estado.avulso}"]`)
    }
    const abrirDetalhe = () => irPara(driver, `/ensaios/${estado.avulso}`, 'nav[role="tablist"]')
    const titulo = () => cliente.findElement(By.css('h1')).getText()

    await abrirDetalhe()
    await selo('No ar')
    await clicarBotao(driver, 'Pausar vendas')
    await selo('Pausada')
    await clicarBotao(driver, 'Retomar vendas')  // the button that replaced it
    await selo('No ar')
    await clicarBotao(driver, 'Pausar vendas')
    await esperarElemento(driver, 'button[title="Volta a vender"]')
    await seloNaLista('Pausada')

    await cliente.get(estado.link)
    assert.equal(await (await esperarElemento(cliente, '#aviso-pausada')).getText(),
      'As vendas desta galeria estão pausadas no momento.')
    assert.equal((await idsNoNavegador(cliente)).length, 6)
    const [foto] = await idsNoNavegador(cliente)
    const compra = await fetch(`${estado.link}/pedidos`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ fotos: [Number(foto)], nome: 'Ana Souza', email: 'ana@exemplo.com.br' }),
    })
    assert.equal(compra.status, 409)
    assert.equal((await compra.json()).codigo, 'galeria_fechada')

    await abrirDetalhe()
    await clicarBotao(driver, 'Encerrar')
    await aceitarConfirmacao(driver,
      'Encerrar a galeria na web? Ela sai da venda e o link para de abrir pros clientes. Dá pra reabrir depois.')
    await selo('Encerrada na web')
    await esperarElemento(driver, 'button[title="Volta pra venda com as mesmas fotos e valores"]')
    await seloNaLista('Encerrada na web')
    await cliente.get(estado.link)
    assert.equal(await titulo(), 'Esta galeria foi encerrada')
    assert.equal((await cliente.findElements(By.css('.grade'))).length, 0)
    assert.equal((await fetch(estado.link)).status, 410)
    await capturarTela(cliente, 'galerias-encerrada')

    await abrirDetalhe()
    await clicarBotao(driver, 'Reabrir na web')
    await selo('No ar')
    await esperarElemento(driver, 'button[title="O link continua no ar, mas ninguém consegue comprar"]')
    await seloNaLista('No ar')
    await cliente.get(estado.link)
    await esperarElemento(cliente, '#grade-fotos')
    assert.equal((await idsNoNavegador(cliente)).length, 6)
    assert.equal((await cliente.findElements(By.css('#aviso-pausada'))).length, 0)
  })

  test('a delivery gallery opens with its code only, gives the desktop export as a ZIP, and is marked delivered', async () => {
    const { driver } = sessao
    const cliente = estado.navegador.driver
    const pasta = mkdtempSync(join(tmpdir(), 'estudix-e2e-entrega-'))
    await gradientes(pasta, 4, 'FAMILIA')
    const { ensaio, fotos } = await novoEnsaio({ categoria: 'studio', titulo: 'Família Souza', modo_venda: 'entrega' }, pasta)

    await irPara(driver, `/ensaios/${ensaio.id}`, 'nav[role="tablist"]')
    await clicarBotao(driver, 'Publicar na vitrine')
    await esperarTexto(driver, 'Entrega direta: as fotos vão sem marca d\'água')
    await (await esperarElemento(driver, '#pub-publicar')).click()
    await esperarElemento(driver, '#pub-sucesso', 60000)
    const codigo = await (await esperarElemento(driver, '#pub-codigo')).getText()
    const link = await driver.executeScript("return document.querySelector('#pub-link').textContent.trim()")
    assert.match(codigo, /^[A-HJKMNP-Z2-9]{8}$/)
    await driver.sleep(600)
    await capturarTela(driver, 'galerias-dialogo-entrega')
    await clicarBotao(driver, 'Fechar', 'dialog')

    // The gate: nothing of the gallery without the code, the wrong code refused.
    await cliente.get(link)
    await esperarElemento(cliente, '#codigo-acesso')
    assert.equal((await cliente.findElements(By.css('.grade'))).length, 0)
    await capturarTela(cliente, 'galerias-portao')
    // Types a code and waits for the answer page (the last answer's message is on the old one).
    const digitarCodigo = async (texto) => {
      const campo = await esperarElemento(cliente, '#codigo-acesso')
      await campo.sendKeys(texto)
      await cliente.findElement(By.css('#entrar-galeria')).click()
      // Chrome may answer "Node with given id does not belong to the document" instead of a stale element
      // while the old page is being replaced: both mean the answer page is on its way.
      await cliente.wait(() => campo.getTagName().then(() => false, (erro) => {
        if (erroDeNavegacao(erro)) return true
        throw erro
      }), 10000, 'o envio do código não trocou a página')
    }
    const erroDoCodigo = async () => (await esperarElemento(cliente, '#codigo-erro')).getText()
    await digitarCodigo('ERRADO22')
    assert.equal(await erroDoCodigo(), 'Código incorreto.')
    for (const caminho of ['/fotos/1', '/provas/1', '/fotos.zip']) assert.equal((await fetch(link + caminho)).status, 403, caminho)

    // The right code, typed loosely, opens the unmarked photos.
    await digitarCodigo(` ${codigo.slice(0, 4).toLowerCase()} ${codigo.slice(4)} `)
    await esperarElemento(cliente, '#grade-fotos')
    assert.equal((await idsNoNavegador(cliente)).length, 4)
    await esperarElemento(cliente, '#baixar-zip')
    const slug = link.split('/').pop()
    const cookie = await cliente.manage().getCookie(`vitrine_galeria_${slug}`)
    assert.ok(cookie?.httpOnly, 'o acesso é um cookie HttpOnly')
    const comAcesso = { headers: { Cookie: `${cookie.name}=${cookie.value}` } }

    const exportada = join(pasta, 'exportada')
    mkdirSync(exportada)
    const resultado = await api('POST', `/fotos/ensaio/${ensaio.id}/exportar`, { destino: exportada, foto_ids: fotos.map((f) => f.id) })
    assert.equal(resultado.exportadas.length, 4)
    const hashesDe = (dir) => Object.fromEntries(readdirSync(dir).map((nome) => [nome, sha256(readFileSync(join(dir, nome)))]))
    const doDesktop = hashesDe(exportada)

    const zip = await fetch(`${link}/fotos.zip`, comAcesso)
    assert.equal(zip.status, 200)
    const arquivoZip = join(pasta, 'galeria.zip')
    writeFileSync(arquivoZip, Buffer.from(await zip.arrayBuffer()))
    const extraida = join(pasta, 'zip')
    await executar('unzip', ['-q', arquivoZip, '-d', extraida])
    assert.deepEqual(hashesDe(extraida), doDesktop)

    const [umaFoto] = await idsNoNavegador(cliente)
    const sozinha = await fetch(`${link}/fotos/${umaFoto}`, comAcesso)
    assert.equal(sozinha.status, 200)
    assert.ok(Object.values(doDesktop).includes(sha256(Buffer.from(await sozinha.arrayBuffer()))))

    // Wrong codes in a browser without the access: refused ten times from one address, then held off, even
    // for the right one.
    await cliente.manage().deleteAllCookies()
    await cliente.get(link)
    for (let n = 1; n <= 10; n++) {
      await digitarCodigo(`ERRADO${n + 2}`)
      assert.equal(await erroDoCodigo(), 'Código incorreto.')
    }
    await digitarCodigo('ERRADO99')
    assert.equal(await erroDoCodigo(), 'Muitas tentativas. Aguarde alguns minutos e tente de novo.')
    await digitarCodigo(codigo)
    assert.equal(await erroDoCodigo(), 'Muitas tentativas. Aguarde alguns minutos e tente de novo.')
    assert.equal((await cliente.findElements(By.css('.grade'))).length, 0)

    // The desktop: the delivery tab holds the code, and "Marcar como entregue" ends the job.
    await irPara(driver, `/ensaios/${ensaio.id}`, 'nav[role="tablist"]')
    await driver.findElement(By.css('[data-aba="entrega"]')).click()
    assert.equal(await (await esperarElemento(driver, '#ent-codigo')).getText(), codigo)
    await esperarTexto(driver, 'Tudo entregue?')
    assert.equal(await driver.findElement(By.css('[data-teste="status"]')).getText(), 'Publicado')
    await clicarBotao(driver, 'Marcar como entregue')
    await driver.wait(async () => (await driver.findElement(By.css('[data-teste="status"]')).getText()) === 'Entregue',
      10000, 'o status não virou Entregue')
    assert.equal((await api('GET', `/ensaios/${ensaio.id}`)).status, 'entregue')
    assert.doesNotMatch(await driver.findElement(By.css('body')).getText(), /Tudo entregue\?|Marcar seleção feita/)
    await esperarTexto(driver, 'Vitrine')
  })

  test('a publication that loses the platform halfway resumes with only the missing files and never mixes versions', async () => {
    const { driver } = sessao
    const plataforma = contexto.plataforma
    const linhasDoRegistro = () => readFileSync(join(plataforma.dados, 'vitrine.log'), 'utf8').split('\n')
    const chavesEnviadas = (linhas) => linhas
      .map((l) => l.match(/PUT \/api\/v1\/galerias\/\d+\/versoes\/\d+\/arquivos\/(\w+) 201/)?.[1]).filter(Boolean)
    const enviados = (linhas) => chavesEnviadas(linhas).length
    const antes = idsNaPagina(await (await fetch(estado.link)).text())
    assert.equal(antes.length, 6)

    // Twelve large photos more, so the upload lasts long enough to be cut.
    const grandes = mkdtempSync(join(tmpdir(), 'estudix-e2e-grandes-'))
    await ruidos(grandes, 12, 'LARGADA')
    await api('POST', '/fotos/importar', { ensaio_id: estado.avulso, pasta: grandes })
    const novas = (await api('GET', `/fotos/ensaio/${estado.avulso}`)).filter((f) => f.status === 'importada').map((f) => f.id)
    assert.equal(novas.length, 12)
    await api('POST', `/fotos/ensaio/${estado.avulso}/marca-dagua`, { preset_id: estado.preset, foto_ids: novas })

    await irPara(driver, `/ensaios/${estado.avulso}`, 'nav[role="tablist"]')
    await clicarBotao(driver, 'Vitrine')
    const inicio = linhasDoRegistro().length
    await clicarBotao(driver, 'Publicar de novo', 'dialog')
    // The state says `concluida` (the last publication) until the dialog's call has started the new one.
    let cortada = null
    let comecou = false
    for (let i = 0; i < 3000 && !cortada; i++) {
      const atual = await api('GET', `/publicacao/${estado.avulso}`)
      const rodando = ['preparando', 'enviando', 'confirmando'].includes(atual.fase)
      if (atual.fase === 'enviando' && atual.feitos >= 2) cortada = atual
      else if (comecou && !rodando) throw new Error(`o envio passou sem ser cortado: ${atual.fase}`)
      else await new Promise((r) => setTimeout(r, 20))
      comecou ||= rodando
    }
    assert.ok(cortada, 'o envio não começou')
    await plataforma.matar('SIGKILL')
    assert.ok(cortada.feitos < cortada.total, `o envio terminou antes do corte (${cortada.feitos} de ${cortada.total})`)

    const alerta = await esperarElemento(driver, '[data-vista="fim"]', 30000)
    await esperarTexto(driver, 'O envio não terminou')
    assert.match(await alerta.getText(), /A vitrine não respondeu \((a conexão caiu no meio da transferência|sem conexão com a vitrine)\)\./)
    await esperarElemento(driver, '#pub-tentar')
    await capturarTela(driver, 'galerias-envio-interrompido')

    await plataforma.reiniciar()
    // An upload cut off stays only in the uploads folder (where another process could still be receiving it,
    // so it is swept after an hour), never among the stored photos.
    const parciais = readdirSync(join(plataforma.dados, 'arquivos'), { recursive: true })
      .filter((f) => f.endsWith('.parcial') && !f.startsWith('.recebendo'))
    assert.deepEqual(parciais, [], 'o envio cortado não deixa arquivo pela metade')
    const linhasAntes = linhasDoRegistro()
    const enviadosAntes = enviados(linhasAntes.slice(inicio))
    assert.deepEqual(idsNaPagina(await (await fetch(estado.link)).text()), antes, 'a versão no ar continua a mesma')

    // Poll the public page through the whole retry: every look is one whole version.
    const vistas = []
    let seguir = true
    const vigia = (async () => {
      while (seguir) {
        vistas.push(idsNaPagina(await (await fetch(estado.link)).text()).join(','))
        await new Promise((r) => setTimeout(r, 30))
      }
    })()
    await (await esperarElemento(driver, '#pub-tentar')).click()
    await esperarElemento(driver, '#pub-sucesso', 120000)
    seguir = false
    await vigia
    const depois = idsNaPagina(await (await fetch(estado.link)).text())
    assert.equal(depois.length, 18)
    const distintas = new Set(vistas)
    assert.ok([...distintas].every((v) => v === antes.join(',') || v === depois.join(',')), `versões misturadas: ${[...distintas]}`)

    const linhasRetomada = linhasDoRegistro().slice(linhasAntes.length - 1)
    const enviadosRetomada = enviados(linhasRetomada)
    const faltavam = Number(linhasRetomada.join('\n').match(/com 18 fotos, faltam (\d+) arquivos/)?.[1])
    assert.ok(enviadosAntes >= 2, `só ${enviadosAntes} arquivos chegaram antes do corte`)
    assert.equal(enviadosRetomada, faltavam, 'a retomada envia só o que falta')
    // 12 new photos, each its proof, its original and the proof's two screen sizes (480 and 960 px). The request
    // line is written after the reply, so a file stored just before the kill may be missing from the log: the
    // sum may fall short of 48, but no file (named by its SHA-256) is ever received twice.
    const todas = [...chavesEnviadas(linhasAntes.slice(inicio)), ...chavesEnviadas(linhasRetomada)]
    assert.equal(new Set(todas).size, todas.length, 'nenhum arquivo foi enviado duas vezes')
    assert.ok(todas.length <= 48 && todas.length >= 48 - 4, `arquivos enviados: ${todas.length} de 48`)
  })
})
