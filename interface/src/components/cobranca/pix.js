import { computed } from 'vue'
import { useRouter } from 'vue-router'
import { useEstudio } from '@/stores/useEstudio'

// Where the studio's Pix key is typed in.
export const ROTA_CHAVE_PIX = { name: 'configuracoes', query: { aba: 'estudio' } }

// Whether the studio has a Pix key, and the way to the settings when it has none.
export function useChavePix() {
  const { estudio } = useEstudio()
  const router = useRouter()
  const temChave = computed(() => Boolean(estudio.value?.pix_chave))
  return { temChave, abrirConfiguracao: () => router.push(ROTA_CHAVE_PIX) }
}

// Copies a text to the clipboard; answers whether it worked.
export async function copiarTexto(texto) {
  try {
    await navigator.clipboard.writeText(texto)
    return true
  } catch {
    return false
  }
}
