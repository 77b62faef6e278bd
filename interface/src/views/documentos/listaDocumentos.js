/**
 * What the quotes and contracts lists share: the printed number, the search rule, and the list screen's
 * store: loading the documents with their summary cards, and the filter, search and pagination state
 * (a change of search or filter goes back to page 1).
 */
import { computed, onMounted, ref, watch } from 'vue'
import { useOperacao } from '@/utils/useOperacao'

/** "#" and the number padded to four digits (#0007); longer numbers whole. */
export function numeroDocumento(numero) {
  return `#${String(numero ?? '').padStart(4, '0')}`
}

/** The file name a saved printout is offered under: "Orçamento 0008 - Maria Souza" (".pdf" added by the host). */
export function nomeArquivoDocumento(tipo, numero, cliente) {
  const base = `${tipo} ${numeroDocumento(numero).slice(1)}`
  return cliente ? `${base} - ${cliente}` : base
}

/** Title or client name containing the text, or the decimal number equal to it (7 finds #0007; 0007 does not). */
export function correspondeBusca(documento, busca) {
  const texto = busca.trim().toLowerCase()
  if (!texto) return true
  const contem = (valor) => String(valor ?? '').toLowerCase().includes(texto)
  return contem(documento.titulo) || contem(documento.cliente_nome) || String(documento.numero) === texto
}

export const POR_PAGINA = 15

/**
 * The list screen's store. `servico` lists the documents and their summary (`listar()`, `resumo()`), both
 * read on mounting; `campoStatus` is the document's field the status filter compares; `textoFalha` the
 * message of a load that fails without one of its own.
 */
export function useListaDocumentos(servico, campoStatus, textoFalha) {
  const documentos = ref([])
  const resumo = ref({})
  const { ocupado: carregando, erro, executar } = useOperacao(textoFalha)
  // The summary cards wait with the list only while there is nothing to show yet.
  const cartoesCarregando = computed(() => carregando.value && documentos.value.length === 0)

  onMounted(() =>
    executar(async () => {
      const [lista, soma] = await Promise.all([servico.listar(), servico.resumo()])
      documentos.value = lista
      resumo.value = soma
    }),
  )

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
  return { documentos, resumo, carregando, erro, cartoesCarregando, busca, status, pagina, filtrados, daPagina, alternarStatus }
}
