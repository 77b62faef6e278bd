/**
 * The look shared by every text-like control (inputs, selects, text areas): `classeCampo(erro)`
 * gives the classes, with a danger border while the field has an error.
 */
const BASE =
  'w-full rounded-lg border bg-bg px-3 text-text outline-none transition-[border-color,box-shadow] duration-150 ' +
  'ease-[cubic-bezier(0.4,0,0.2,1)] placeholder:text-muted/60 focus:border-wine focus:ring-3 focus:ring-wine-dim ' +
  'disabled:cursor-not-allowed disabled:opacity-50'

export function classeCampo(erro) {
  return `${BASE} ${erro ? 'border-danger' : 'border-border'}`
}
