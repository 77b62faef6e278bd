// The clients screen holds the whole register (inactive included) and filters, sorts and counts on the page.
import { dobrarTexto } from '@/utils/textoDobrado'

const colacao = new Intl.Collator('pt-BR')

// Sorting happens once per loaded list, not per keystroke: filtering keeps the order it is given.
export function ordenarPorNome(clientes) {
  return [...clientes].sort((a, b) => colacao.compare(a.nome, b.nome))
}

// What a keystroke compares, prepared once per loaded list: name and e-mail folded (case and accents), the
// phone as stored
// (digits only, so a masked search does not match it), joined by a character no one types, so a term never
// matches across two fields.
export function indexarParaBusca(clientes) {
  return clientes.map((cliente) => ({
    cliente,
    texto: `${dobrarTexto(cliente.nome)}\u0000${dobrarTexto(cliente.email)}\u0000${cliente.telefone ?? ''}`,
  }))
}

export function normalizarBusca(busca) {
  return dobrarTexto(busca.trim())
}

// `filtros`: { busca, tipo (null, 'pf' or 'pj'), incluirInativos }. Answers the passing entries, in order.
export function filtrarIndice(indice, { busca = '', tipo = null, incluirInativos = false } = {}) {
  const termo = normalizarBusca(busca)
  return indice.filter(
    ({ cliente, texto }) =>
      (incluirInativos || cliente.ativo) && (!tipo || cliente.tipo === tipo) && (!termo || texto.includes(termo)),
  )
}

export function filtrarClientes(clientes, filtros) {
  return filtrarIndice(indexarParaBusca(clientes), filtros).map((entrada) => entrada.cliente)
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
