import { createRouter, createWebHistory } from 'vue-router'
import { rotas } from './rotas'
import { guardaDeRota } from './guarda'

// Real paths in the address (the host serves the page for any path), matched ignoring case and a trailing
// slash, which are vue-router's defaults.
export function criarRouter(historico = createWebHistory()) {
  const router = createRouter({ history: historico, routes: rotas })
  router.beforeEach(guardaDeRota)
  return router
}
