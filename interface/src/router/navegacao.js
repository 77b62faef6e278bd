// The shell's sidebar, in groups and in this order.
export const gruposNavegacao = [
  {
    titulo: 'Menu principal',
    entradas: [
      { rotulo: 'Início', rota: 'inicio', icone: 'layout-grid' },
      { rotulo: 'Agenda', rota: 'agenda', icone: 'calendar-days' },
      { rotulo: 'Clientes', rota: 'clientes', icone: 'users' },
      { rotulo: 'Ensaios', rota: 'ensaios', icone: 'camera' },
    ],
  },
  {
    titulo: 'Comercial',
    entradas: [
      { rotulo: 'Vendas', rota: 'vendas', icone: 'shopping-bag' },
      { rotulo: 'Orçamentos', rota: 'orcamentos', icone: 'file-text' },
      { rotulo: 'Contratos', rota: 'contratos', icone: 'file-pen-line' },
      { rotulo: 'Financeiro', rota: 'financeiro', icone: 'wallet' },
    ],
  },
  {
    titulo: 'Produção',
    entradas: [{ rotulo: 'Processar em lote', rota: 'processamento', icone: 'layers' }],
  },
  {
    titulo: 'Empresa',
    entradas: [{ rotulo: 'Meu estúdio', rota: 'configuracoes', icone: 'building-2', query: { aba: 'estudio' } }],
  },
]
