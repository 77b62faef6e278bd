/**
 * useOperacao(textoPadrao): an operation whose failure the screen shows as a text. `executar(operacao)`
 * clears the previous message, keeps `ocupado` true while the operation runs and answers whether it worked;
 * a failure leaves in `erro` the error's own message, else `textoPadrao`.
 */
import { ref } from 'vue'
import { mensagemDeFalha } from './mensagemDeFalha'

export function useOperacao(textoPadrao) {
  const ocupado = ref(false)
  const erro = ref('')

  async function executar(operacao) {
    erro.value = ''
    ocupado.value = true
    try {
      await operacao()
      return true
    } catch (falha) {
      erro.value = mensagemDeFalha(falha, textoPadrao)
      return false
    } finally {
      ocupado.value = false
    }
  }

  return { ocupado, erro, executar }
}
