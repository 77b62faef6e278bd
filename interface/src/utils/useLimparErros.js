/**
 * useLimparErros(form, erros): while the calling screen or dialog lives, editing a top-level field
 * of `form` removes that field's message from `erros`. `form` is a reactive record or a ref to one;
 * `erros` is a ref holding the error record (or a reactive record). Changes inside nested values
 * (lists, sub-records) do not count: they are compared by identity.
 */
import { isRef, toValue, watch } from 'vue'

function semCampos(erros, campos) {
  const copia = { ...erros }
  campos.forEach((campo) => delete copia[campo])
  return copia
}

function removerErros(erros, campos) {
  if (isRef(erros)) {
    erros.value = semCampos(erros.value, campos)
  } else {
    campos.forEach((campo) => delete erros[campo])
  }
}

export function useLimparErros(form, erros) {
  watch(
    () => ({ ...toValue(form) }),
    (atual, anterior) => {
      const registro = toValue(erros) ?? {}
      const campos = Object.keys(atual).filter((campo) => atual[campo] !== anterior[campo] && campo in registro)
      if (campos.length) removerErros(erros, campos)
    },
  )
}
