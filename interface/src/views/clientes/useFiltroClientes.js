import { computed, ref, toRaw, watch } from 'vue'
import { filtrarIndice, indexarParaBusca, normalizarBusca, ordenarPorNome, paginar, clientesPorPagina } from './listaClientes.js'

// The search, kind filter, inactive toggle and page of the clients screen, over the store's full list.
export function useFiltroClientes(clientes) {
  const busca = ref('')
  const tipo = ref(null)
  const incluirInativos = ref(false)
  const pagina = ref(1)

  // Sorted and indexed once per loaded list, over plain records: reactive proxies cost more than the filter.
  const indice = computed(() => indexarParaBusca(ordenarPorNome(toRaw(clientes.value))))

  // Typing one more letter can only narrow the result, so the previous result is filtered instead of the
  // whole register; any other change starts again from the index.
  let anterior = null
  const entradas = computed(() => {
    const filtros = { busca: busca.value, tipo: tipo.value, incluirInativos: incluirInativos.value }
    const termo = normalizarBusca(filtros.busca)
    const estreita =
      anterior !== null &&
      anterior.indice === indice.value &&
      anterior.tipo === filtros.tipo &&
      anterior.incluirInativos === filtros.incluirInativos &&
      anterior.termo !== '' &&
      termo.startsWith(anterior.termo)
    const resultado = filtrarIndice(estreita ? anterior.resultado : indice.value, filtros)
    anterior = { indice: indice.value, termo, tipo: filtros.tipo, incluirInativos: filtros.incluirInativos, resultado }
    return resultado
  })
  const filtrados = computed(() => entradas.value.map((entrada) => entrada.cliente))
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
