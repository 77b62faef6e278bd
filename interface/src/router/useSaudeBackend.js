import { ref, onMounted, onBeforeUnmount } from 'vue'
import { saudeService } from '@/services/saude.service'

const INTERVALO_MS = 30_000

// The backend status of the studio card: checked when the shell appears and every 30 s while it stays.
// Checks are not serialised: a slow backend may have two in flight, the last reply wins.
export function useSaudeBackend() {
  const ativo = ref(null)
  let repeticao = null

  async function verificar() {
    try {
      const resposta = await saudeService.verificar()
      ativo.value = resposta?.status === 'ok'
    } catch {
      ativo.value = false
    }
  }

  onMounted(() => {
    verificar()
    repeticao = setInterval(verificar, INTERVALO_MS)
  })
  onBeforeUnmount(() => clearInterval(repeticao))

  return { ativo, verificar }
}
