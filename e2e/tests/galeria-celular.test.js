// The public gallery as a client opens it on a phone, in Debian's Chromium at 390×844: the tiles take the
// small copy (from the browser's own record of what it fetched), portraits are shown whole, the link preview
// carries the cover, unknown and removed galleries answer their pages, and a newborn gallery has no bib search.
// Screenshots at phone and laptop sizes go to $ESTUDIX_CAPTURAS (default: a temporary folder).
import { describe, test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { execFile, spawn } from 'node:child_process'
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { promisify } from 'node:util'
import { chromium } from 'playwright-core'
import { publicarGaleria } from '../../bench/galeria-celular/publicar.mjs'

const executar = promisify(execFile)
const bin = resolve(process.env.ESTUDIX_BIN_DIR ?? join(import.meta.dirname, '../../build/bin'))
const capturas = process.env.ESTUDIX_CAPTURAS ?? mkdtempSync(join(tmpdir(), 'estudix-capturas-'))
const chromiumBinario = process.env.ESTUDIX_CHROMIUM ?? '/usr/bin/chromium'

// Smooth pictures with a subject in the middle, so proofs compress like photos and differ from each other.
async function fotos(pasta, quantas) {
  const lista = []
  for (let n = 0; n < quantas; n++) {
    const retrato = n % 3 === 1
    const [l, a] = retrato ? [1600, 2400] : [2400, 1600]
    const arquivo = join(pasta, `IMG_${n + 1}.jpg`)
    await executar('convert', ['-size', `${l}x${a}`, `gradient:#${(n * 37 % 90 + 10)}6080-#20${(n * 53 % 90 + 10)}30`,
      '-fill', '#f0d0a0', '-draw', `ellipse ${l / 2},${a / 2} ${l / 5},${a / 3} 0,360`, `${arquivo}`])
    lista.push({ fonte: arquivo, numero: String(100 + n) })
  }
  return lista
}

describe('the gallery on a phone', () => {
  const pasta = mkdtempSync(join(tmpdir(), 'estudix-galeria-celular-'))
  let vitrine, url, browser, newborn, corrida
  const senha = 'senha do estudio'
  const email = 'ana@estudio.test'

  before(async () => {
    mkdirSync(capturas, { recursive: true })
    const dados = join(pasta, 'vitrine')
    await new Promise((ok, falha) => {
      const criar = spawn(join(bin, 'estudix-vitrine'), ['criar-conta', '--email', email, '--nome', 'Ana Fotografia', '--dados', dados])
      criar.stdin.end(senha + '\n')
      criar.on('exit', (codigo) => (codigo === 0 ? ok() : falha(new Error('criar-conta: ' + codigo))))
    })
    vitrine = spawn(join(bin, 'estudix-vitrine'), ['servir', '--porta', '0', '--dados', dados])
    url = await new Promise((ok) => vitrine.stdout.on('data', (d) => {
      const achado = /ouvindo em (\S+)/.exec(String(d))
      if (achado) ok(achado[1])
    }))
    const fontes = await fotos(pasta, 9)
    newborn = await publicarGaleria({ url, email, senha, fotos: fontes, pasta: join(pasta, 'newborn'), titulo: 'Newborn da Alice', categoriaWeb: 'NEWBORN' })
    corrida = await publicarGaleria({ url, email, senha, fotos: fontes.slice(0, 3), pasta: join(pasta, 'corrida'), titulo: 'Corrida do Parque', categoriaWeb: 'CORRIDA_RUA' })
    browser = await chromium.launch({
      executablePath: chromiumBinario,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    })
  })

  after(async () => {
    await browser?.close()
    vitrine?.kill()
    rmSync(pasta, { recursive: true, force: true })
  })

  async function abrir(caminho, viewport = { width: 390, height: 844 }) {
    const contexto = await browser.newContext({ viewport, locale: 'pt-BR' })
    const pagina = await contexto.newPage()
    const resposta = await pagina.goto(url + caminho, { waitUntil: 'load' })
    return { pagina, resposta, fechar: () => contexto.close() }
  }

  const caminho = (g) => new URL(g.galeria.link_publico).pathname

  test('tiles fetch the small copy and portraits show whole', async () => {
    const { pagina, resposta, fechar } = await abrir(caminho(newborn))
    assert.equal(resposta.status(), 200)
    await pagina.waitForFunction(() => [...document.querySelectorAll('.foto img')].slice(0, 6).every((i) => i.complete && i.naturalWidth > 0))
    const pequenos = new Set(newborn.fotos.map((f) => f.tamanhos[0].arquivo.sha256))
    const grandes = new Set(newborn.fotos.flatMap((f) => [f.prova.sha256, f.tamanhos[1].arquivo.sha256]))
    const buscadas = await pagina.evaluate(() => performance.getEntriesByType('resource').map((r) => r.name))
    const imagens = buscadas.filter((n) => n.includes('/imagens/')).map((n) => /imagens\/([0-9a-f]{64})/.exec(n)[1])
    assert.ok(imagens.length >= 6, `imagens buscadas: ${imagens.length}`)
    assert.ok(imagens.every((h) => pequenos.has(h)), 'um ladrilho buscou mais que a cópia pequena')
    assert.ok(!imagens.some((h) => grandes.has(h)))

    // Each tile's image shows the photo's own proportions: nothing cropped, portraits taller than wide.
    const ladrilhos = await pagina.$$eval('.foto img', (imgs) => imgs.map((i) => {
      const caixa = i.getBoundingClientRect()
      return { w: caixa.width, h: caixa.height, nw: Number(i.getAttribute('width')), nh: Number(i.getAttribute('height')), fit: getComputedStyle(i).objectFit }
    }))
    for (const l of ladrilhos.slice(0, 6)) {
      assert.ok(Math.abs(l.w / l.h - l.nw / l.nh) < 0.03, JSON.stringify(l))
      assert.notEqual(l.fit, 'cover')
    }
    assert.ok(ladrilhos[1].h > ladrilhos[1].w, 'o retrato saiu deitado')
    assert.equal(await pagina.locator('#busca-numero').count(), 0)  // a newborn gallery has no bib numbers
    assert.equal(await pagina.locator('.foto img').first().getAttribute('fetchpriority'), 'high')
    await pagina.screenshot({ path: join(capturas, 'galeria-390x844.png') })
    await fechar()
    const grande = await abrir(caminho(newborn), { width: 1366, height: 768 })
    await grande.pagina.waitForFunction(() => [...document.querySelectorAll('.foto img')].slice(0, 6).every((i) => i.complete))
    await grande.pagina.screenshot({ path: join(capturas, 'galeria-1366x768.png') })
    await grande.fechar()
  })

  test('the link preview carries the cover and the studio', async () => {
    const { pagina, fechar } = await abrir(caminho(newborn))
    const tag = (p) => pagina.locator(`meta[property="${p}"]`).getAttribute('content')
    const capa = newborn.fotos[0].tamanhos[1].arquivo.sha256  // the 960 copy: a size chat apps take
    assert.equal(await tag('og:image'), `${url}${caminho(newborn)}/imagens/${capa}.jpg`)
    assert.equal(await tag('og:site_name'), 'Estúdio Luz da Ana')
    assert.equal(await tag('og:title'), 'Newborn da Alice')
    assert.match(await tag('og:description'), /12\/03\/2026/)
    const capaResposta = await fetch(await tag('og:image'))
    assert.equal(capaResposta.status, 200)
    assert.match(capaResposta.headers.get('cache-control'), /immutable/)
    assert.equal(await pagina.locator('html').getAttribute('lang'), 'pt-BR')
    await fechar()
    const esportes = await abrir(caminho(corrida))
    assert.equal(await esportes.pagina.locator('#busca-numero').count(), 1)
    await esportes.fechar()
  })

  test('unknown and removed galleries show their pages', async () => {
    const desconhecida = await abrir('/g/naoexiste')
    assert.equal(desconhecida.resposta.status(), 404)
    assert.match(await desconhecida.pagina.locator('h1').innerText(), /Galeria não encontrada/)
    await desconhecida.pagina.screenshot({ path: join(capturas, 'nao-encontrada-390x844.png') })
    await desconhecida.fechar()

    await fetch(`${url}/api/v1/galerias/${corrida.galeria.id}`, { method: 'DELETE', headers: { Authorization: `Bearer ${corrida.token}` } })
    const removida = await abrir(caminho(corrida))
    assert.equal(removida.resposta.status(), 404)
    assert.match(await removida.pagina.locator('main').innerText(), /Estúdio Luz da Ana/)
    await removida.pagina.screenshot({ path: join(capturas, 'removida-390x844.png') })
    await removida.fechar()
  })
})
