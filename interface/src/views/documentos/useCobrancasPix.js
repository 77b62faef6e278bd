/**
 * useCobrancasPix(documento, carregar) — the Pix charges of a printout's document, read through
 * `carregar(id)` once the document has arrived and only when the studio has a Pix key. `cobrancas` is a list
 * (empty without a key or when the backend could not make them: the sheet then simply shows none).
 */
import { ref, watch } from 'vue'
import { useChavePix } from '@/components/cobranca/pix'

export function useCobrancasPix(documento, carregar) {
  const { temChave } = useChavePix()
  const cobrancas = ref([])
  watch(
    [() => documento.value?.id, temChave],
    async ([id, chave]) => {
      cobrancas.value = []
      if (!id || !chave) return
      try {
        cobrancas.value = await carregar(id)
      } catch {
        cobrancas.value = []
      }
    },
    { immediate: true },
  )
  return { cobrancas, temChave }
}
