import { categorias } from '@/views/ensaios/rotulos'

// A package may apply to one category of ensaio; without one it is offered to every category.
const ordemCategorias = ['studio', 'externo', 'evento']

export function rotuloCategoriaPacote(categoria) {
  return categoria ? categorias[categoria] : 'Qualquer categoria'
}

export const opcoesCategoriaPacote = [
  { valor: '', rotulo: 'Qualquer categoria' },
  ...ordemCategorias.map((valor) => ({ valor, rotulo: categorias[valor] })),
]
