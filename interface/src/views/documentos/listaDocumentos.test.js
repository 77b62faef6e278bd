import { describe, expect, it } from 'vitest'
import { defineComponent, nextTick } from 'vue'
import { flushPromises, mount } from '@vue/test-utils'
import { ApiError } from '@/api'
import { POR_PAGINA, useListaDocumentos } from './listaDocumentos'

// A list screen reduced to its store, mounted so that the store loads as a screen does.
function montar(servico) {
  let lista
  mount(defineComponent({ setup: () => ((lista = useListaDocumentos(servico, 'status', 'Falhou ao carregar')), () => null) }))
  return lista
}

const documentos = Array.from({ length: 20 }, (_, i) => ({
  numero: i + 1,
  titulo: i === 6 ? 'Casamento Ana e Rui' : `Ensaio ${i + 1}`,
  cliente_nome: i % 2 ? 'Bruno' : 'Ângela',
  status: i < 16 ? 'enviado' : 'assinado',
}))

describe('useListaDocumentos', () => {
  it('loads list and summary, filters by status and search, and goes back to page 1 on a change', async () => {
    const lista = montar({ listar: async () => documentos, resumo: async () => ({ enviados: 16 }) })
    expect(lista.cartoesCarregando.value).toBe(true)
    await flushPromises()
    expect([lista.cartoesCarregando.value, lista.resumo.value, lista.daPagina.value.length]).toEqual([false, { enviados: 16 }, POR_PAGINA])

    lista.pagina.value = 2
    lista.alternarStatus('enviado')
    await nextTick()
    expect([lista.pagina.value, lista.filtrados.value.length]).toEqual([1, 16])
    lista.busca.value = 'ana e'
    await nextTick()
    expect(lista.filtrados.value.map((d) => d.numero)).toEqual([7])
    lista.busca.value = '17'
    expect(lista.filtrados.value).toEqual([])
    lista.alternarStatus('enviado')
    expect(lista.filtrados.value.map((d) => d.numero)).toEqual([17])
  })

  it("shows why the load failed, or the screen's own text when the failure has none", async () => {
    const recusa = montar({ listar: async () => [], resumo: async () => Promise.reject(new ApiError(401, 'Sessão expirada')) })
    const queda = montar({ listar: async () => Promise.reject(new Error()), resumo: async () => ({}) })
    await flushPromises()
    expect([recusa.erro.value, queda.erro.value]).toEqual(['Sessão expirada', 'Falhou ao carregar'])
    expect([recusa.carregando.value, recusa.documentos.value]).toEqual([false, []])
  })
})
