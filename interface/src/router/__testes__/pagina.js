import { vi } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'
import { createMemoryHistory } from 'vue-router'

// Opens the whole interface (App, the real route table and guard) at an address, as a freshly started
// page: the shared stores start from local storage, as they do when the app starts.
export async function abrirPagina(caminho, { token = null } = {}) {
  vi.resetModules()
  if (token) localStorage.setItem('estudix.token', token)
  const { default: App } = await import('@/App.vue')
  const { criarRouter } = await import('@/router')
  const router = criarRouter(createMemoryHistory())
  // Load every lazy screen up front, so a navigation made by a test settles within a few ticks.
  await Promise.all(router.getRoutes().map((rota) => rota.components?.default).filter((c) => typeof c === 'function').map((c) => c()))
  router.push(caminho)
  await router.isReady()
  const pagina = mount(App, { global: { plugins: [router] }, attachTo: document.body })
  await assentar()
  const lojas = {
    auth: (await import('@/stores/useAutenticacao')).useAutenticacao(),
    estudio: (await import('@/stores/useEstudio')).useEstudio(),
    pedidos: (await import('@/stores/useSincronizacaoPedidos')).useSincronizacaoPedidos(),
  }
  return { pagina, router, ...lojas }
}

// Lazy screens and fake-bridge replies settle over several ticks. flushPromises waits on setImmediate,
// which tests never fake, so this works under fake timers too.
export async function assentar() {
  for (let i = 0; i < 8; i += 1) await flushPromises()
}
