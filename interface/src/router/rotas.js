// The route table. Every screen is loaded the first time it is visited. There is no catch-all: an unknown
// address shows nothing.

// Where the program opens (after signing in, and at the window's own address): the start page.
export const rotaDeAbertura = { name: 'inicio' }

export const rotas = [
  { path: '/login', name: 'login', component: () => import('@/views/login/LoginView.vue'), meta: { publica: true } },
  { path: '/', name: 'inicio', component: () => import('@/views/inicio/InicioView.vue') },
  // The desktop window opens the page at its document's own address.
  { path: '/index.html', redirect: rotaDeAbertura },
  { path: '/agenda', name: 'agenda', component: () => import('@/views/agenda/AgendaView.vue') },
  { path: '/clientes', name: 'clientes', component: () => import('@/views/clientes/ClientesView.vue') },
  { path: '/ensaios', name: 'ensaios', component: () => import('@/views/ensaios/EnsaiosView.vue') },
  { path: '/ensaios/:id', name: 'ensaio', component: () => import('@/views/ensaios/detalhe/EnsaioDetalheView.vue') },
  { path: '/orcamentos', name: 'orcamentos', component: () => import('@/views/orcamentos/OrcamentosView.vue') },
  { path: '/orcamentos/novo', name: 'orcamento-novo', component: () => import('@/views/orcamentos/OrcamentoEditorView.vue') },
  { path: '/orcamentos/:id', name: 'orcamento', component: () => import('@/views/orcamentos/OrcamentoEditorView.vue') },
  { path: '/orcamentos/:id/imprimir', name: 'orcamento-imprimir', component: () => import('@/views/orcamentos/OrcamentoImpressaoView.vue') },
  { path: '/contratos', name: 'contratos', component: () => import('@/views/contratos/ContratosView.vue') },
  { path: '/contratos/novo', name: 'contrato-novo', component: () => import('@/views/contratos/ContratoNovoView.vue') },
  { path: '/contratos/:id', name: 'contrato', component: () => import('@/views/contratos/ContratoView.vue') },
  { path: '/contratos/:id/imprimir', name: 'contrato-imprimir', component: () => import('@/views/contratos/ContratoImpressaoView.vue') },
  { path: '/financeiro', name: 'financeiro', component: () => import('@/views/financeiro/FinanceiroView.vue') },
  { path: '/configuracoes', name: 'configuracoes', component: () => import('@/views/configuracoes/ConfiguracoesView.vue') },
  { path: '/processar', name: 'processamento', component: () => import('@/views/processamento/ProcessamentoView.vue') },
  { path: '/vendas', name: 'vendas', component: () => import('@/views/vendas/VendasView.vue') },
]
