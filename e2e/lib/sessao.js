// The usual shape of a test file: one host for the file, a screenshot of every test's end state.
//
//   const sessao = usarHost({ ambiente: { ESTUDIX_PLATAFORMA_URL: … } })
//   test('…', async () => { const { driver } = sessao; … })
import { after, afterEach, before } from 'node:test'
import { basename } from 'node:path'
import { capturarTela, esperarPagina, iniciarHost } from './host.js'

// `aoIniciar(sessao)` runs once the host is up, inside the same hook: Node 20 runs a file's top-level
// before() hooks concurrently, so a second before() cannot count on the host (or on the port check) yet.
export function usarHost({ aoIniciar, ...opcoes } = {}) {
  const sessao = { driver: null, host: null }
  const arquivo = basename(process.argv[1] ?? 'e2e', '.test.js')
  before(async () => {
    sessao.host = await iniciarHost(opcoes)
    sessao.driver = sessao.host.driver
    sessao.dados = sessao.host.dados
    sessao.pastaEstudix = sessao.host.pastaEstudix
    sessao.portaBackend = sessao.host.portaBackend
    await esperarPagina(sessao.driver)
    if (aoIniciar) await aoIniciar(sessao)
  })
  afterEach(async (t) => {
    // A test that closed the window leaves nothing to capture; say so and carry on.
    if (sessao.driver) {
      await capturarTela(sessao.driver, `${arquivo}--${t.name}`).catch((erro) =>
        console.error(`captura de tela indisponível: ${erro.message}`))
    }
  })
  after(async () => {
    await sessao.host?.encerrar()
  })
  return sessao
}
