// The host on its own: embedded pages, the api_request bridge (against a stand-in backend on its port), the
// page's confirm, the asset protocol's folder rule, and a start without backend/.
import { test, after } from 'node:test'
import assert from 'node:assert/strict'
import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { usarHost } from '../lib/sessao.js'
import { By, ORIGEM, esperarPagina, invocarNaPagina, portaLivre } from '../lib/host.js'
import { criarAppTemporario } from '../lib/app-temporario.js'
import { iniciarBackendDeTeste } from '../lib/backend-teste.js'
import { pngSolido } from '../lib/imagens.js'
import { responderDialogos } from '../lib/dialogos.js'

const app = criarAppTemporario()
const portaBackend = await portaLivre()
let backend
const sessao = usarHost({
  executavel: app.executavel,
  ambiente: { ESTUDIX_PORTA: String(portaBackend) },
  aoIniciar: async () => {
    backend = await iniciarBackendDeTeste({
      'GET /health': { json: { status: 'ok' } },
      'GET /clientes/99': { status: 404, json: { detail: 'Cliente não encontrado', codigo: 'nao_encontrado' } },
      'GET /texto': { texto: 'isto não é JSON' },
      'POST /ecoar': { status: 201, json: { z: 1, a: { y: 2, b: 3 } } },
    }, portaBackend)
  },
})
after(async () => {
  await backend?.parar()
  app.remover()
})

function apiRequest(input) {
  return invocarNaPagina(sessao.driver, 'api_request', { input })
}

test('without backend/ the window opens and the only trace is the not-found line', async () => {
  const saida = sessao.host.saida.join('')
  const esperado = `Backend empacotado não encontrado em "${join(app.pasta, 'backend', 'estudix-backend')}"`
  assert.ok(saida.includes(esperado), saida)
  assert.equal(await sessao.driver.getTitle(), 'Estudix')
})

test('a deep route reloads into the start page, and a missing script gets it too', async () => {
  const { driver } = sessao
  await driver.get(`${ORIGEM}/ensaios/42`)
  await esperarPagina(driver)
  const pagina = await driver.executeScript(`return {
    temApp: !!document.querySelector('#app'), modulos: document.querySelectorAll('script[type=module]').length }`)
  assert.deepEqual(pagina, { temApp: true, modulos: 1 })
  const faltando = await driver.executeAsyncScript(`const pronto = arguments[0]
    fetch('/assets/nao-existe.js').then(async (r) => pronto({ status: r.status, tipo: r.headers.get('content-type'),
      html: (await r.text()).includes('<div id="app">') }))`)
  assert.deepEqual(faltando, { status: 200, tipo: 'text/html', html: true })
})

test('api_request resolves status and corpo for any reply, members sorted', async () => {
  assert.deepEqual(await apiRequest({ method: 'get', path: '/clientes/99', token: 't' }), {
    ok: true,
    valor: { status: 404, corpo: { codigo: 'nao_encontrado', detail: 'Cliente não encontrado' } },
  })
  assert.deepEqual(await apiRequest({ method: 'GET', path: '/texto', token: null }), {
    ok: true,
    valor: { status: 200, corpo: null },
  })
  const eco = await sessao.driver.executeAsyncScript(`const pronto = arguments[0]
    window.__estudix.invocar('api_request', { input: { method: 'POST', path: '/ecoar', token: 'abc',
      body: { nome: 'Ana', ativo: true } } }).then((r) => pronto({ chaves: Object.keys(r), corpo: JSON.stringify(r.corpo) }))`)
  assert.deepEqual(eco, { chaves: ['status', 'corpo'], corpo: '{"a":{"b":3,"y":2},"z":1}' })
  const recebido = backend.recebidos.at(-1)
  assert.equal(recebido.corpo, '{"ativo":true,"nome":"Ana"}')
  assert.equal(recebido.cabecalhos.authorization, 'Bearer abc')
  assert.equal(recebido.cabecalhos['content-type'], 'application/json')
})

test('the bridge refuses what it cannot send and what the page may not call', async () => {
  const casos = [
    ['api_request', { input: { method: 'GET', path: 'clientes' } }, 'Requisição não pode ser repetida'],
    ['api_request', { input: { method: 'head', path: '/health' } }, 'Método HTTP não suportado: HEAD'],
    ['fs.read_file', { path: '/etc/passwd' }, 'comando desconhecido ou não permitido: fs.read_file'],
    ['opener.open_url', { url: 'file:///etc/passwd' }, 'opener.open_url: endereço não permitido: file:///etc/passwd'],
  ]
  for (const [comando, argumentos, mensagem] of casos) {
    assert.deepEqual(await invocarNaPagina(sessao.driver, comando, argumentos), { ok: false, valor: mensagem })
  }
  const saudacao = await invocarNaPagina(sessao.driver, 'greet', { name: 'Ana' })
  assert.match(saudacao.valor, /^Hello, Ana! /)
})

test('confirm answered Cancel stops the action; OK lets it run', async () => {
  const { driver } = sessao
  for (const [responder, esperado] of [['dismiss', 'parado'], ['accept', 'excluido']]) {
    await driver.executeScript(`window.resultado = 'pendente'
      setTimeout(() => { window.resultado = confirm('Excluir o cliente?') ? 'excluido' : 'parado' }, 0)`)
    const alerta = await driver.wait(async () => driver.switchTo().alert().catch(() => null), 5000)
    assert.equal(await alerta.getText(), 'Excluir o cliente?')
    await alerta[responder]()
    assert.equal(await driver.executeScript('return window.resultado'), esperado)
  }
})

const PNG = pngSolido(64, 64, [192, 40, 60])

test('an image below the data folder shows; the same image elsewhere does not', async () => {
  const { driver } = sessao
  const dentro = join(sessao.pastaEstudix, 'ensaios', '7', 'miniaturas', 'capa 1.png')
  mkdirSync(join(dentro, '..'), { recursive: true })
  writeFileSync(dentro, PNG)
  const fora = join(sessao.dados, 'Desktop', 'capa 1.png')
  mkdirSync(join(fora, '..'), { recursive: true })
  writeFileSync(fora, PNG)
  const atalho = join(sessao.pastaEstudix, 'atalho.png')
  symlinkSync(fora, atalho)
  const escapando = join(sessao.pastaEstudix, '..', 'Desktop', 'capa 1.png')
  writeFileSync(join(sessao.pastaEstudix, 'estudix.db'), 'SQLite format 3\0')

  const resultado = await driver.executeAsyncScript(`const [caminhos, pronto] = arguments
    document.body.innerHTML = ''
    const carregar = (caminho) => new Promise((resolver) => {
      const img = document.createElement('img')
      img.style.cssText = 'width:160px;height:160px;margin:8px;border:2px solid #888'
      img.onload = () => resolver(img.naturalWidth)
      img.onerror = () => resolver('erro')
      img.src = window.__estudix.baseArquivos + encodeURIComponent(caminho)
      document.body.appendChild(img)
    })
    Promise.all(caminhos.map(carregar)).then(pronto)`, [dentro, fora, atalho, escapando, join(sessao.pastaEstudix, 'estudix.db')])
  assert.deepEqual(resultado, [64, 'erro', 'erro', 'erro', 'erro'])
})

test('with nothing listening on the backend port, api_request fails after about 20 s of retries', async () => {
  await backend.parar()
  const inicio = Date.now()
  const resultado = await apiRequest({ method: 'GET', path: '/health' })
  const segundos = (Date.now() - inicio) / 1000
  assert.equal(resultado.ok, false)
  assert.match(resultado.valor, /^Falha ao chamar o backend local: /)
  assert.ok(segundos >= 19.5 && segundos < 30, `${segundos} s`)
})

test('links for a new window to web addresses leave the view where it is; plain links navigate in it', async () => {
  const { driver } = sessao
  await driver.get(`${ORIGEM}/index.html`)
  await esperarPagina(driver)
  await driver.executeScript(`document.body.innerHTML =
    '<a id="externo" target="_blank" href="https://exemplo.invalid/galeria"><span>galeria</span></a>' +
    '<a id="interno" href="/icone.svg">ícone</a>'`)
  // The router may still rewrite the address (replaceState); a real navigation would drop this marker.
  await driver.executeScript('window.marcadorDaPagina = 42')
  await driver.findElement(By.css('#externo span')).click()
  await driver.sleep(500)
  assert.equal(await driver.executeScript('return window.marcadorDaPagina'), 42)
  assert.ok((await driver.getCurrentUrl()).startsWith(`${ORIGEM}/`))
  assert.equal((await driver.getAllWindowHandles()).length, 1)
  // Clicked from the page: a WebDriver click that starts a navigation may report an empty error.
  await driver.executeScript("document.querySelector('#interno').click()")
  await driver.wait(async () => (await driver.getCurrentUrl()) === `${ORIGEM}/icone.svg`, 5000)
})

test('the window keeps its minimum size of 1024 × 680', async () => {
  const { driver } = sessao
  await driver.manage().window().setRect({ width: 640, height: 480 })
  const { width, height } = await driver.manage().window().getRect()
  assert.ok(width >= 1024 && height >= 680, `${width} × ${height}`)
})

test('the file dialogs answer from the test hook: a folder, several files, a cancel, a bad line', async () => {
  const { driver } = sessao
  responderDialogos('/tmp/Ensaio Jéssica', ['/tmp/a.jpg', '/tmp/b.jpg'], null, { nao: 'é resposta' })
  const casos = [
    ['dialog.open', { directory: true }, { ok: true, valor: '/tmp/Ensaio Jéssica' }],
    ['dialog.open', { multiple: true }, { ok: true, valor: ['/tmp/a.jpg', '/tmp/b.jpg'] }],
    ['dialog.save', { defaultPath: '/tmp/x.zip' }, { ok: true, valor: null }],
  ]
  for (const [comando, options, esperado] of casos) {
    assert.deepEqual(await invocarNaPagina(driver, comando, { options }), esperado, comando)
  }
  const invalida = await invocarNaPagina(driver, 'dialog.open', { options: {} })
  assert.equal(invalida.ok, false)
  assert.match(invalida.valor, /resposta de teste inválida/)
  // Nothing left: the user cancelled.
  assert.deepEqual(await invocarNaPagina(driver, 'dialog.open', { options: {} }), { ok: true, valor: null })
})
