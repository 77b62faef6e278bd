/**
 * The session vocabulary every module shares: categories, sale modes, statuses and the gallery
 * types of the online showcase. Each map keeps its keys in display order (filter buttons, choice
 * cards, life order of statuses), so `Object.keys`/`Object.entries` give that order.
 */
import { Camera, Mountain, Package, ShoppingBag, Truck, Users } from '@/components/ui/icones'

/** Category key → label. */
export const categorias = {
  studio: 'Ensaio Studio',
  externo: 'Ensaio Externo',
  evento: 'Evento',
}

export const descricoesCategoria = {
  studio: 'Gestante, newborn, retrato, produto — no estúdio, com luz controlada.',
  externo: 'Casamento, família, pré-wedding — na locação do cliente ou ao ar livre.',
  evento: 'Corrida, formatura, festa — muitas pessoas, cada uma acha e compra a própria foto.',
}

/** The sale mode a new session of each category starts with. */
export const modoVendaPadrao = {
  studio: 'pacote',
  externo: 'pacote',
  evento: 'avulso',
}

export const iconesCategoria = {
  studio: Camera,
  externo: Mountain,
  evento: Users,
}

/** The category label without "Ensaio ", for tight places (list filter, session pickers). */
export function nomeCurtoCategoria(categoria) {
  return (categorias[categoria] ?? categoria ?? '').replace('Ensaio ', '')
}

/** Sale mode key → label. */
export const modosVenda = {
  pacote: 'Pacote',
  avulso: 'Venda avulsa',
  entrega: 'Entrega direta',
}

export const descricoesModoVenda = {
  pacote: 'O cliente escolhe as fotos incluídas no pacote e pode comprar extras por unidade.',
  avulso: 'Cada foto tem um preço. O cliente compra as que quiser.',
  entrega: 'Já está pago. O cliente só recebe as fotos.',
}

export const iconesModoVenda = {
  pacote: Package,
  avulso: ShoppingBag,
  entrega: Truck,
}

/** Status key → label, in the session's life order. */
export const statusEnsaio = {
  rascunho: 'Rascunho',
  fotos_importadas: 'Fotos importadas',
  em_edicao: 'Em edição',
  publicado: 'Publicado',
  selecao_feita: 'Seleção feita',
  entregue: 'Entregue',
  arquivado: 'Arquivado',
}

/** Status key → UiBadge tone of the status badge. */
export const tonsStatus = {
  rascunho: 'neutral',
  fotos_importadas: 'info',
  em_edicao: 'info',
  publicado: 'wine',
  selecao_feita: 'warning',
  entregue: 'success',
  arquivado: 'neutral',
}

/** Gallery type (`categoria_web` of a publication) → label. */
export const categoriasWeb = {
  CORRIDA_RUA: 'Corrida de rua',
  TRAIL: 'Trail / montanha',
  CICLISMO: 'Ciclismo',
  TRIATLO: 'Triatlo',
  NATACAO: 'Natação',
  ESPORTIVO: 'Outro esporte',
  FORMATURA: 'Formatura',
  CASAMENTO: 'Casamento',
  FESTA: 'Festa / aniversário',
  CORPORATIVO: 'Corporativo',
  GESTANTE: 'Gestante',
  NEWBORN: 'Newborn',
  FAMILIA: 'Família',
  INFANTIL: 'Infantil',
  QUINZE_ANOS: '15 anos',
  CASAL: 'Casal / pré-wedding',
  PESSOAL: 'Retrato / pessoal',
  MODA: 'Moda',
  PRODUTO: 'Produto',
  OUTRO: 'Outro',
}

/** Gallery types offered for each category; the first is the default of a first publication. */
export const categoriasWebPorCategoria = {
  evento: [
    'CORRIDA_RUA', 'TRAIL', 'CICLISMO', 'TRIATLO', 'NATACAO', 'ESPORTIVO',
    'FORMATURA', 'CASAMENTO', 'FESTA', 'CORPORATIVO', 'OUTRO',
  ],
  studio: [
    'GESTANTE', 'NEWBORN', 'FAMILIA', 'INFANTIL', 'QUINZE_ANOS', 'CASAL',
    'PESSOAL', 'MODA', 'PRODUTO', 'CORPORATIVO', 'OUTRO',
  ],
  externo: [
    'CASAMENTO', 'CASAL', 'FAMILIA', 'GESTANTE', 'INFANTIL', 'QUINZE_ANOS',
    'PESSOAL', 'MODA', 'CORPORATIVO', 'OUTRO',
  ],
}
