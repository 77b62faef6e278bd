import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok, falha } from '@/stores/__testes__/backendFalso'
import { abrirPagina, assentar } from '@/router/__testes__/pagina'

const ensaio = {
  id: 1, titulo: 'Casamento Ana', categoria: 'casamento', modo_venda: 'entrega', status: 'publicado', total_fotos: 2,
  data_sessao: '2026-03-05',
}
const botao = (id) => document.querySelector(`#${id}`)

let backend
let aberta

beforeEach(() => {
  localStorage.clear()
  backend = instalarBackendFalso({
    'GET /auth/me': ok({ id: 1, nome: 'Ana' }),
    'GET /health': ok({ status: 'ok' }),
    'GET /estudio/': ok(null),
    'POST /pedidos/sincronizar': ok({ online: true, novos: [], atualizados: 0 }),
    'GET /ensaios/1': ok(ensaio),
    'GET /fotos/ensaio/1': ok([]),
    'GET /publicacao/1': ok({ fase: 'erro', erro: 'A publicação foi interrompida (o Estudix foi fechado). Tente de novo.' }),
    'DELETE /ensaios/1': falha(409, 'Este ensaio tem uma galeria na vitrine.', 'galeria_na_vitrine'),
    'GET /ensaios/': ok([]),
    'GET /ensaios/resumo': ok({ rascunhos: 0, em_producao: 0, publicados: 0, aguardando_entrega: 0 }),
  })
  vi.spyOn(window, 'confirm').mockReturnValue(true)
})
afterEach(() => {
  aberta?.pagina.unmount()
  removerBackendFalso()
  vi.restoreAllMocks()
})

describe('session detail', () => {
  it('an interrupted publication stays in view with "Tentar de novo"', async () => {
    aberta = await abrirPagina('/ensaios/1', { token: 'tok' })
    const alerta = botao('ensaio-publicacao-interrompida')
    expect(alerta.textContent).toContain('interrompida')
    expect(botao('ensaio-tentar-publicacao').textContent).toContain('Tentar de novo')
  })

  it('deleting a session with a gallery asks what becomes of it; a refusal keeps the session and says why', async () => {
    aberta = await abrirPagina('/ensaios/1', { token: 'tok' })
    botao('ensaio-excluir').click()
    await assentar()
    expect(botao('excluir-encerrar-galeria')).not.toBeNull()

    backend.rotas['POST /publicacao/1/excluir-ensaio'] = falha(409, 'O ensaio não foi excluído: a vitrine não respondeu.', 'vitrine_indisponivel')
    botao('excluir-encerrar-galeria').click()
    await assentar()
    expect(botao('excluir-galeria-erro').textContent).toContain('não foi excluído')
    expect(aberta.router.currentRoute.value.name).toBe('ensaio')

    backend.rotas['POST /publicacao/1/excluir-ensaio'] = () => ({ status: 204, corpo: null })
    botao('excluir-encerrar-galeria').click()
    await assentar()
    expect(backend.chamadas.filter((c) => c.chave === 'POST /publicacao/1/excluir-ensaio').map((c) => c.body))
      .toEqual([{ galeria: 'encerrar' }, { galeria: 'encerrar' }])
    expect(aberta.router.currentRoute.value.name).toBe('ensaios')
  })
})
