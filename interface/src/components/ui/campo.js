/**
 * What the labelled form controls (UiInput, UiSelect, UiTextarea) share: their common props, the
 * id that ties the label to the control, and how extra attributes are split between frame and control.
 */
import { computed, useId } from 'vue'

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
