// The clients screen in the real window (host + backend + platform) with 10,000 clients in the database: the
// time from a keystroke in the search field until the page has re-rendered and laid out the list, against a
// plain Array.filter over 10,000 records in the same page. Run under X (one end-to-end session at a time):
//   xvfb-run -a -s "-screen 0 1400x900x24" node bench/clientes-ui/tela-webview.mjs
import { spawnSync } from 'node:child_process'
import { readdirSync } from 'node:fs'
import { join } from 'node:path'
import { esperarElemento, esperarPagina, iniciarHost, ORIGEM } from '../../e2e/lib/host.js'
import { entrar, iniciarPlataforma } from '../../e2e/tests/clientes-ambiente.js'
import { teclas, TOTAL } from './cadastro-teclas.mjs'

// The studio's database lives in a folder per account, made on the first request that needs it.
function acharBanco(pasta) {
  const achado = readdirSync(pasta, { recursive: true }).find((nome) => String(nome).endsWith('estudix.db'))
  if (!achado) throw new Error(`nenhum estudix.db em ${pasta}`)
  return join(pasta, String(achado))
}

// Straight into the studio's database: creating 10,000 clients through the API is not what is measured here.
function semearClientes(banco) {
  const sql = `.timeout 10000
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${TOTAL})
    INSERT INTO clientes (tipo, nome, email, telefone, ativo, criado_em, cpf, cnpj, razao_social)
    SELECT CASE WHEN i % 5 = 0 THEN 'pj' ELSE 'pf' END,
           'Cliente ' || i || ' ' || substr('AnaBruCarDanEriFabGabHeiIriJoaLucMar', 1 + (i % 12) * 3, 3),
           CASE WHEN i % 3 = 0 THEN NULL ELSE 'cliente' || i || '@exemplo.com.br' END,
           CASE WHEN i % 4 = 0 THEN NULL ELSE '119' || printf('%08d', i) END,
           CASE WHEN i % 13 = 0 THEN 0 ELSE 1 END,
           '2025-01-01T10:00:00',
           CASE WHEN i % 5 = 0 THEN NULL ELSE printf('%011d', i) END,
           CASE WHEN i % 5 = 0 THEN printf('%014d', i) ELSE NULL END,
           CASE WHEN i % 5 = 0 THEN 'Empresa ' || i ELSE NULL END
    FROM n;`
  const resultado = spawnSync('sqlite3', [banco], { input: sql, encoding: 'utf8' })
  if (resultado.status !== 0) throw new Error(`sqlite3: ${resultado.stderr}`)
}

// Runs in the page: one keystroke, Vue's update (a microtask), then a forced layout.
const medirNaPagina = `
  const [teclas, total, pronto] = arguments
  const campo = document.querySelector('#cl-busca')
  const registros = Array.from({ length: total }, (_, i) => ({ nome: 'Cliente ' + i, ativo: i % 13 !== 0 }))
  async function tecla(texto) {
    const inicio = performance.now()
    campo.value = texto
    campo.dispatchEvent(new Event('input'))
    await Promise.resolve(); await Promise.resolve(); await Promise.resolve()
    document.body.offsetHeight
    return performance.now() - inicio
  }
  function referencia(texto) {
    const inicio = performance.now()
    const termo = texto.toLowerCase()
    registros.filter((c) => c.ativo && c.nome.toLowerCase().includes(termo)).slice(0, 10)
    return performance.now() - inicio
  }
  ;(async () => {
    let tela = 0, ref = 0, n = 0
    for (let rodada = 0; rodada < 12; rodada++) {
      for (const texto of teclas) {
        const t = await tecla(texto)
        const r = referencia(texto)
        if (rodada >= 2) { tela += t; ref += r; n++ }
        await new Promise((r) => setTimeout(r, 0))
      }
    }
    pronto({ tela: tela / n, referencia: ref / n, linhas: document.querySelectorAll('[data-cliente-id]').length })
  })()`

const plataforma = await iniciarPlataforma()
const host = await iniciarHost({ ambiente: { ESTUDIX_PLATAFORMA_URL: plataforma.url } })
try {
  const { driver } = host
  await esperarPagina(driver)
  await entrar(driver, plataforma.conta)
  await driver.get(`${ORIGEM}/clientes`)
  await esperarElemento(driver, '#cl-busca', 30000)
  await driver.sleep(500)
  semearClientes(acharBanco(host.pastaEstudix))
  await driver.navigate().refresh()
  await esperarElemento(driver, '[data-cliente-id]', 30000)
  await driver.manage().setTimeouts({ script: 120000 })
  const { tela, referencia, linhas } = await driver.executeAsyncScript(medirNaPagina, teclas, TOTAL)
  console.log(`clientes: ${TOTAL} (linhas na página: ${linhas})`)
  console.log(`tela no webview (filtro + render + layout): ${tela.toFixed(3)} ms por tecla (meta: < 16 ms)`)
  console.log(`Array.filter simples na mesma página: ${referencia.toFixed(3)} ms por tecla`)
  console.log(`razão tela/referência: ${(tela / referencia).toFixed(2)}`)
  process.exitCode = tela < 16 ? 0 : 1
} finally {
  await host.encerrar()
  plataforma.parar()
}
