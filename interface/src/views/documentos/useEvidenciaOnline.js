/**
 * useEvidenciaOnline(documento, tipo, respondido) — the evidence the platform recorded when the client answered
 * a quote (`tipo` 'orcamento') or a contract ('contrato') through its link. Read once the document has arrived
 * in its answered status (`respondido`: 'aceito', 'assinado'); null otherwise, when it was answered on the
 * desktop, or when the backend could not say (a printout then shows no evidence block).
 */
import { ref, watch } from 'vue'
import { documentosOnlineService } from '@/services/documentosOnline.service'

export function useEvidenciaOnline(documento, tipo, respondido) {
  const evidencia = ref(null)
  watch(
    [() => documento.value?.id, () => documento.value?.status],
    async ([id, status]) => {
      evidencia.value = null
      if (!id || status !== respondido) return
      try {
        evidencia.value = (await documentosOnlineService.obter(tipo, id))?.evidencia ?? null
      } catch {
        evidencia.value = null
      }
    },
    { immediate: true },
  )
  return evidencia
}
