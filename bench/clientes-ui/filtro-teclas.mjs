// Keystroke filtering of the clients screen over 10,000 clients: the time from a change of the search text
// to the new page of rows (filter over the sorted register, then the page of 10), against a plain
// Array.filter over the same records in the same run. Run: node bench/clientes-ui/filtro-teclas.mjs
import { ref } from '../../interface/node_modules/vue/index.mjs'
import { useFiltroClientes } from '../../interface/src/views/clientes/useFiltroClientes.js'

const TOTAL = 10_000
const nomes = ['Ana', 'Bruno', 'Carla', 'Daniel', 'Érica', 'Fábio', 'Gabriela', 'Heitor', 'Íris', 'João', 'Lúcia', 'Mário']
const sobrenomes = ['Silva', 'Souza', 'Oliveira', 'Pereira', 'Lima', 'Gomes', 'Ribeiro', 'Martins', 'Araújo', 'Costa']

function gerarClientes() {
  return Array.from({ length: TOTAL }, (_, i) => ({
    id: i + 1,
    nome: `${nomes[i % nomes.length]} ${sobrenomes[(i * 7) % sobrenomes.length]} ${i}`,
    tipo: i % 5 === 0 ? 'pj' : 'pf',
    ativo: i % 13 !== 0,
    email: i % 3 === 0 ? null : `cliente${i}@exemplo.com.br`,
    telefone: i % 4 === 0 ? null : `119${String(i).padStart(8, '0')}`,
  }))
}

// What a user types, one keystroke at a time, including a deletion and a phone search.
const teclas = ['m', 'ma', 'mar', 'mari', 'mar', 'ma', 'm', '', 'c', 'cl', 'cli', 'clie', '1', '11', '119', '1190', '']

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
const referencia = (texto) => {
  const termo = texto.toLowerCase()
  return clientes.filter((c) => c.ativo && c.nome.toLowerCase().includes(termo)).slice(0, 10).length
}

medir(5, tela)
medir(5, referencia)
const msTela = medir(30, tela)
const msReferencia = medir(30, referencia)

console.log(`clientes: ${TOTAL}`)
console.log(`filtro da tela: ${msTela.toFixed(3)} ms por tecla (meta: < 16 ms)`)
console.log(`Array.filter simples: ${msReferencia.toFixed(3)} ms por tecla`)
console.log(`razão tela/referência: ${(msTela / msReferencia).toFixed(2)}`)
process.exit(msTela < 16 ? 0 : 1)
