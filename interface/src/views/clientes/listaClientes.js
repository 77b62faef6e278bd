// The clients screen holds the whole register (inactive included) and filters, sorts and counts on the page.

const colacao = new Intl.Collator('pt-BR')

// Sorting happens once per loaded list, not per keystroke: filtering keeps the order it is given.
export function ordenarPorNome(clientes) {
  return [...clientes].sort((a, b) => colacao.compare(a.nome, b.nome))
}

// `filtros`: { busca, tipo (null, 'pf' or 'pj'), incluirInativos }.
export function filtrarClientes(clientes, { busca = '', tipo = null, incluirInativos = false } = {}) {
  const termo = busca.trim().toLowerCase()
  return clientes.filter(
    (cliente) =>
      (incluirInativos || cliente.ativo) && (!tipo || cliente.tipo === tipo) && (!termo || correspondeBusca(cliente, termo)),
  )
}

// The phone is compared as typed: its stored form has digits only, so a masked search does not match it.
function correspondeBusca(cliente, termo) {
  return (
    cliente.nome.toLowerCase().includes(termo) ||
    (cliente.email ?? '').toLowerCase().includes(termo) ||
    (cliente.telefone ?? '').includes(termo)
  )
}

export function calcularTotais(clientes) {
  const totais = { ativos: 0, pf: 0, pj: 0, inativos: 0, semContato: 0 }
  for (const cliente of clientes) {
    if (!cliente.ativo) {
      totais.inativos += 1
      continue
    }
    totais.ativos += 1
    if (cliente.tipo === 'pf') totais.pf += 1
    if (cliente.tipo === 'pj') totais.pj += 1
    if (!cliente.email && !cliente.telefone) totais.semContato += 1
  }
  return totais
}

export const clientesPorPagina = 10

export function paginar(lista, pagina, porPagina = clientesPorPagina) {
  const inicio = (pagina - 1) * porPagina
  return lista.slice(inicio, inicio + porPagina)
}
