/**
 * What the quotes and contracts lists share: the printed number, the search rule and the page's filter,
 * search and pagination state (a change of search or filter goes back to page 1).
 */
import { computed, ref, watch } from 'vue'

/** "#" and the number padded to four digits (#0007); longer numbers whole. */
export function numeroDocumento(numero) {
  return `#${String(numero ?? '').padStart(4, '0')}`
}

/** Title or client name containing the text, or the decimal number equal to it (7 finds #0007; 0007 does not). */
export function correspondeBusca(documento, busca) {
  const texto = busca.trim().toLowerCase()
  if (!texto) return true
  const contem = (valor) => String(valor ?? '').toLowerCase().includes(texto)
  return contem(documento.titulo) || contem(documento.cliente_nome) || String(documento.numero) === texto
}

export const POR_PAGINA = 15

export function useListaDocumentos(documentos, campoStatus) {
  const busca = ref('')
  const status = ref(null)
  const pagina = ref(1)
  watch([busca, status], () => {
    pagina.value = 1
  })
  const filtrados = computed(() =>
    documentos.value.filter(
      (d) => (status.value === null || d[campoStatus] === status.value) && correspondeBusca(d, busca.value),
    ),
  )
  const daPagina = computed(() => filtrados.value.slice((pagina.value - 1) * POR_PAGINA, pagina.value * POR_PAGINA))
  function alternarStatus(valor) {
    status.value = status.value === valor ? null : valor
  }
  return { busca, status, pagina, filtrados, daPagina, alternarStatus }
}
