import { computed, ref, toRaw, watch } from 'vue'
import { filtrarClientes, ordenarPorNome, paginar, clientesPorPagina } from './listaClientes.js'

// The search, kind filter, inactive toggle and page of the clients screen, over the store's full list.
export function useFiltroClientes(clientes) {
  const busca = ref('')
  const tipo = ref(null)
  const incluirInativos = ref(false)
  const pagina = ref(1)

  // Filtering reads plain records: going through reactive proxies costs more than the filter itself.
  const ordenados = computed(() => ordenarPorNome(toRaw(clientes.value)))
  const filtrados = computed(() =>
    filtrarClientes(ordenados.value, { busca: busca.value, tipo: tipo.value, incluirInativos: incluirInativos.value }),
  )
  const daPagina = computed(() => paginar(filtrados.value, pagina.value))

  watch([busca, tipo, incluirInativos], () => {
    pagina.value = 1
  })

  // A deletion or deactivation can shrink the list under the current page; stay on the last page that exists.
  watch(
    () => filtrados.value.length,
    (total) => {
      const ultima = Math.max(1, Math.ceil(total / clientesPorPagina))
      if (pagina.value > ultima) pagina.value = ultima
    },
  )

  // The kind cards and the segmented filter share one filter: clicking the active kind clears it.
  function alternarTipo(valor) {
    tipo.value = tipo.value === valor ? null : valor
  }

  return { busca, tipo, incluirInativos, pagina, porPagina: clientesPorPagina, filtrados, daPagina, alternarTipo }
}
