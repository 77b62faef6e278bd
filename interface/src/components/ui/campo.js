/**
 * What the labelled form controls (UiInput, UiSelect, UiTextarea) share: their common props, the
 * id that ties the label to the control, and how extra attributes are split between frame and control;
 * and, for the fields typed in one form and kept in another (UiData, UiHora), how the text follows the model.
 */
import { computed, ref, useId, watch } from 'vue'

export const PROPS_CAMPO = {
  rotulo: { type: String, default: undefined },
  erro: { type: String, default: undefined },
  dica: { type: String, default: undefined },
  obrigatorio: { type: Boolean, default: false },
  placeholder: { type: String, default: undefined },
  disabled: { type: Boolean, default: false },
  id: { type: String, default: undefined },
}

/** The control's id: the one given, else a unique one, so the label always points to its control. */
export function useIdCampo(props) {
  const gerado = useId()
  return computed(() => props.id || gerado)
}

/** Accessibility attributes of a control: invalid while it has an error, described by its message. */
export function atributosAcessiveis(props, id) {
  if (props.erro) return { 'aria-invalid': 'true', 'aria-describedby': `${id}-erro` }
  if (props.dica) return { 'aria-describedby': `${id}-dica` }
  return {}
}

// Layout attributes (class, style) belong to the frame, so a screen can size or place the whole
// field; everything else (input mode, length limits, key and focus handlers...) belongs to the control.
const DA_MOLDURA = new Set(['class', 'style'])

function filtrarAtributos(attrs, daMoldura) {
  return Object.fromEntries(Object.entries(attrs).filter(([nome]) => DA_MOLDURA.has(nome) === daMoldura))
}

/** What the frame (UiField) gets: the label, message, hint and required mark, the control's id, the layout. */
export function atributosDaMoldura(props, id, attrs) {
  return {
    ...filtrarAtributos(attrs, true),
    rotulo: props.rotulo,
    erro: props.erro,
    dica: props.dica,
    obrigatorio: props.obrigatorio,
    para: id,
  }
}

/** What the control gets: its accessibility attributes, then every attribute of the screen but the layout. */
export function atributosDoControle(props, id, attrs) {
  return { ...atributosAcessiveis(props, id), ...filtrarAtributos(attrs, false) }
}

/**
 * The text of a field whose model is kept in another form than the one typed (a date typed dd/mm/aaaa,
 * kept as ISO). `ler(texto)` answers the model value, or null when the text is not a valid one;
 * `mostrar(valor)` the text of a model value. Typing sets the model (blank while the text is not valid),
 * leaving the field marks a text that is not valid, and `mensagem` is the screen's error or `mensagemInvalida`.
 */
export function useTextoDoCampo(modelo, props, { ler, mostrar, mensagemInvalida }) {
  const texto = ref(mostrar(modelo.value))
  const invalida = ref(false)

  // A model set from outside (a form reopened) replaces the text; one this field set itself leaves it alone.
  watch(modelo, (valor) => {
    if (valor !== (ler(texto.value) ?? '')) texto.value = mostrar(valor)
  })

  function aoDigitar(valor) {
    texto.value = valor
    invalida.value = false
    modelo.value = ler(valor) ?? ''
  }

  function aoSair() {
    invalida.value = texto.value !== '' && ler(texto.value) === null
  }

  // A form's "Informe a data" would be wrong while the field holds text: say what is wrong with that text.
  const ilegivel = computed(() => texto.value !== '' && ler(texto.value) === null)
  const mensagem = computed(() => {
    if (props.erro && ilegivel.value) return mensagemInvalida
    return props.erro || (invalida.value ? mensagemInvalida : undefined)
  })

  // Clicking into a filled field selects it, so typing replaces the value instead of mixing into it
  // ("11/31/2202"). The mouse-up that ends the click would put the caret back, so it is skipped once.
  let acabouDeFocar = false
  function aoFocar(evento) {
    evento.target?.select?.()
    acabouDeFocar = true
  }
  function aoSoltar(evento) {
    if (acabouDeFocar) evento.preventDefault()
    acabouDeFocar = false
  }

  return { texto, invalida, aoDigitar, aoSair, mensagem, aoFocar, aoSoltar }
}
