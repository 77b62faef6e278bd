// Keystroke filtering of the clients screen over 10,000 clients: the time from a change of the search text
// to the new page of rows (filter over the sorted register, then the page of 10), against a plain
// Array.filter over the same records in the same run. Run: node bench/clientes-ui/filtro-teclas.mjs
import { ref } from '../../interface/node_modules/vue/index.mjs'
import { useFiltroClientes } from '../../interface/src/views/clientes/useFiltroClientes.js'
import { filtroDeReferencia, gerarClientes, teclas, TOTAL } from './cadastro-teclas.mjs'

function medir(rodadas, passo) {
  const inicio = process.hrtime.bigint()
  for (let r = 0; r < rodadas; r++) for (const texto of teclas) passo(texto)
  return Number(process.hrtime.bigint() - inicio) / 1e6 / (rodadas * teclas.length)
}

const clientes = gerarClientes()
const filtro = useFiltroClientes(ref(clientes))
filtro.daPagina.value // sorts the register once, as the screen does on load

const tela = (texto) => {
  filtro.busca.value = texto
  return filtro.daPagina.value.length + filtro.filtrados.value.length
}
const referencia = filtroDeReferencia(clientes)

medir(5, tela)
medir(5, referencia)
const msTela = medir(30, tela)
const msReferencia = medir(30, referencia)

console.log(`clientes: ${TOTAL}`)
console.log(`filtro da tela: ${msTela.toFixed(3)} ms por tecla (meta: < 16 ms)`)
console.log(`Array.filter simples: ${msReferencia.toFixed(3)} ms por tecla`)
console.log(`razão tela/referência: ${(msTela / msReferencia).toFixed(2)}`)
process.exit(msTela < 16 ? 0 : 1)
