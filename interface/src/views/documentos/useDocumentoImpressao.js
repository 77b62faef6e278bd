/**
 * useDocumentoImpressao(obter) — what a printout loads on opening: the studio's profile for the letterhead,
 * then the document of the route's id through `obter(id)`. `perfil` is the profile, or {} when it could not
 * be read (each sheet falls back on its own); `documento` stays null when the document could not be read, and
 * the sheet stays blank.
 */
import { computed, onMounted, ref } from 'vue'
import { useRoute } from 'vue-router'
import { useEstudio } from '@/stores/useEstudio'

export function useDocumentoImpressao(obter) {
  const route = useRoute()
  const { estudio, carregar } = useEstudio()
  const documento = ref(null)

  onMounted(async () => {
    // The profile store keeps its own failures: it answers false and leaves no profile.
    await carregar()
    try {
      documento.value = await obter(route.params.id)
    } catch {
      documento.value = null
    }
  })

  const perfil = computed(() => estudio.value ?? {})
  return { documento, perfil }
}
