// The route table. Every screen is loaded the first time it is visited. Screens that have not been built
// yet lead to one honest "not available yet" screen inside the shell, so the navigation never breaks;
// each module replaces its line when its screen arrives. There is no catch-all: an unknown address shows
// nothing.
const telaIndisponivel = () => import('./TelaIndisponivel.vue')
const aindaNao = (titulo) => ({ component: telaIndisponivel, meta: { titulo } })

export const rotas = [
  { path: '/login', name: 'login', component: () => import('@/views/login/LoginView.vue'), meta: { publica: true } },
  { path: '/', name: 'inicio', ...aindaNao('Início') },
  // The desktop window opens the page at its document's own address.
  { path: '/index.html', redirect: { name: 'inicio' } },
  { path: '/agenda', name: 'agenda', ...aindaNao('Agenda') },
  { path: '/clientes', name: 'clientes', component: () => import('@/views/clientes/ClientesView.vue') },
  { path: '/ensaios', name: 'ensaios', component: () => import('@/views/ensaios/EnsaiosView.vue') },
  { path: '/ensaios/:id', name: 'ensaio', component: () => import('@/views/ensaios/detalhe/EnsaioDetalheView.vue') },
  { path: '/orcamentos', name: 'orcamentos', ...aindaNao('Orçamentos') },
  { path: '/orcamentos/novo', name: 'orcamento-novo', ...aindaNao('Novo orçamento') },
  { path: '/orcamentos/:id', name: 'orcamento', ...aindaNao('Orçamento') },
  { path: '/orcamentos/:id/imprimir', name: 'orcamento-imprimir', ...aindaNao('Orçamento') },
  { path: '/contratos', name: 'contratos', ...aindaNao('Contratos') },
  { path: '/contratos/novo', name: 'contrato-novo', ...aindaNao('Novo contrato') },
  { path: '/contratos/:id', name: 'contrato', ...aindaNao('Contrato') },
  { path: '/contratos/:id/imprimir', name: 'contrato-imprimir', ...aindaNao('Contrato') },
  { path: '/financeiro', name: 'financeiro', component: () => import('@/views/financeiro/FinanceiroView.vue') },
  { path: '/configuracoes', name: 'configuracoes', component: () => import('@/views/configuracoes/ConfiguracoesView.vue') },
  { path: '/processar', name: 'processamento', ...aindaNao('Processar em lote') },
  { path: '/vendas', name: 'vendas', component: () => import('@/views/vendas/VendasView.vue') },
]
