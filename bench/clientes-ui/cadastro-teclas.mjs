// What the keystroke benchmarks share: the size of the register, what a user types one keystroke at a time
// (including deletions and a phone search), the made-up clients, and the plain Array.filter every figure is
// compared with.
export const TOTAL = 10_000
export const teclas = ['m', 'ma', 'mar', 'mari', 'mar', 'ma', 'm', '', 'c', 'cl', 'cli', 'clie', '1', '11', '119', '1190', '']

const nomes = ['Ana', 'Bruno', 'Carla', 'Daniel', 'Érica', 'Fábio', 'Gabriela', 'Heitor', 'Íris', 'João', 'Lúcia', 'Mário']
const sobrenomes = ['Silva', 'Souza', 'Oliveira', 'Pereira', 'Lima', 'Gomes', 'Ribeiro', 'Martins', 'Araújo', 'Costa']

export function gerarClientes() {
  return Array.from({ length: TOTAL }, (_, i) => ({
    id: i + 1,
    nome: `${nomes[i % nomes.length]} ${sobrenomes[(i * 7) % sobrenomes.length]} ${i}`,
    tipo: i % 5 === 0 ? 'pj' : 'pf',
    ativo: i % 13 !== 0,
    email: i % 3 === 0 ? null : `cliente${i}@exemplo.com.br`,
    telefone: i % 4 === 0 ? null : `119${String(i).padStart(8, '0')}`,
  }))
}

// The first page of active clients whose name holds the text, the simplest way.
export function filtroDeReferencia(clientes) {
  return (texto) => {
    const termo = texto.toLowerCase()
    return clientes.filter((c) => c.ativo && c.nome.toLowerCase().includes(termo)).slice(0, 10).length
  }
}
