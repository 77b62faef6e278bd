// The clients screen itself (store, filters, list rows, counter and pages, rendered by Vue into jsdom) with
// 10,000 clients: the time from a keystroke in the search field to the updated DOM, against a plain
// Array.filter over the same records in the same run, both in CPU time. jsdom is slower than the webview at DOM work, so the
// figure is an upper bound for the real window.
import { it, vi } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'
import { nextTick } from 'vue'
import { filtroDeReferencia, gerarClientes, teclas, TOTAL } from './cadastro-teclas.mjs'

const clientes = gerarClientes()

vi.mock('@/services/clientes.service', () => ({ clientesService: { listar: async () => clientes } }))
vi.mock('@/services/cep.service', () => ({ cepService: { buscar: async () => ({}) } }))

it('keystroke to rendered list, 10,000 clients', async () => {
  const { default: ClientesView } = await import('@/views/clientes/ClientesView.vue')
  const tela = mount(ClientesView, { global: { stubs: { AppShell: { template: '<main><slot /></main>' } } } })
  await flushPromises()
  const campo = tela.find('#cl-busca').element

  async function teclar(texto) {
    campo.value = texto
    campo.dispatchEvent(new Event('input'))
    await nextTick()
  }
  const referencia = filtroDeReferencia(clientes)
  // CPU time of this process, not wall time: the machine may be shared with other work.
  async function medir(rodadas, passo) {
    const inicio = process.cpuUsage()
    for (let r = 0; r < rodadas; r++) for (const texto of teclas) await passo(texto)
    const { user, system } = process.cpuUsage(inicio)
    return (user + system) / 1000 / (rodadas * teclas.length)
  }

  await medir(3, teclar)
  await medir(3, referencia)
  const msTela = await medir(10, teclar)
  const msReferencia = await medir(10, referencia)
  const linhas = tela.findAll('[data-cliente-id]').length
  tela.unmount()

  console.log(`clientes: ${TOTAL} (linhas na página: ${linhas})`)
  console.log(`tela (filtro + DOM): ${msTela.toFixed(3)} ms por tecla (meta: < 16 ms)`)
  console.log(`Array.filter simples: ${msReferencia.toFixed(3)} ms por tecla`)
  console.log(`razão tela/referência: ${(msTela / msReferencia).toFixed(2)}`)
  if (msTela >= 16) throw new Error(`acima da meta: ${msTela.toFixed(1)} ms por tecla`)
})
