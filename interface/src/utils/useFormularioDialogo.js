/**
 * useFormularioDialogo(aberto, form, { aoAbrir, validar, aoEnviar }): what a form dialog does with its form.
 * Each time the dialog opens (at once, when it starts open) the messages are cleared and `aoAbrir()` refills
 * the form; editing a field clears its message; `enviar()` shows the messages of `validar(form)` and, only
 * when there are none, calls `aoEnviar()`. `alterado` tells whether the form differs from what `aoAbrir()`
 * filled in (for UiModal's "Descartar as alterações?"); `tomarComoInicial()` moves that reference to the form
 * as it is now, for a dialog that finishes filling itself in after an answer arrives.
 */
import { computed, ref, watch } from 'vue'
import { useLimparErros } from './useLimparErros'
import { temErros } from './validators'

export function useFormularioDialogo(aberto, form, { aoAbrir, validar, aoEnviar }) {
  const erros = ref({})
  useLimparErros(form, erros)

  const inicial = ref('')
  const alterado = computed(() => aberto.value && JSON.stringify(form) !== inicial.value)

  watch(
    aberto,
    (estaAberto) => {
      if (!estaAberto) return
      erros.value = {}
      aoAbrir()
      inicial.value = JSON.stringify(form)
    },
    { immediate: true },
  )

  function tomarComoInicial() {
    inicial.value = JSON.stringify(form)
  }

  function enviar() {
    erros.value = validar(form)
    if (!temErros(erros.value)) aoEnviar()
  }

  return { erros, enviar, alterado, tomarComoInicial }
}
