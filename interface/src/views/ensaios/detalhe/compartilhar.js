// Copying the gallery's link or code, and opening an address, as the publication dialog and the delivery tab do.
import { ref } from 'vue'
import { abrirUrl } from '@/api'

/** `copiado` names what was copied last, for 2 s, so its button can read "Copiado". */
export function useCopiar() {
  const copiado = ref('')
  async function copiar(texto, qual) {
    if (!texto) return
    await navigator.clipboard?.writeText(texto)
    copiado.value = qual
    setTimeout(() => (copiado.value = ''), 2000)
  }
  return { copiado, copiar }
}

/** Through the host; when that fails, in a new window. */
export function abrirEndereco(endereco) {
  abrirUrl(endereco).catch(() => window.open(endereco, '_blank'))
}
