/**
 * Keyboard focus held inside an open dialog: Tab and Shift+Tab cycle through the dialog's controls, and the
 * dialogs stack, so only the topmost one answers the keyboard.
 */

const FOCAVEIS = [
  'a[href]', 'button:not([disabled])', 'input:not([disabled]):not([type="hidden"])', 'select:not([disabled])',
  'textarea:not([disabled])', '[tabindex]:not([tabindex="-1"])',
].join(',')

export function focaveisDe(raiz) {
  return [...raiz.querySelectorAll(FOCAVEIS)].filter((el) => !el.closest('[inert],[hidden]'))
}

// Moves focus to the next (or previous) control of `raiz`, wrapping at either end; from outside, to the first.
export function ciclarFoco(raiz, evento) {
  const focaveis = focaveisDe(raiz)
  if (focaveis.length === 0) {
    evento.preventDefault()
    raiz.focus()
    return
  }
  const primeiro = focaveis[0]
  const ultimo = focaveis[focaveis.length - 1]
  const atual = document.activeElement
  const dentro = raiz.contains(atual)
  if (evento.shiftKey && (!dentro || atual === primeiro || atual === raiz)) {
    evento.preventDefault()
    ultimo.focus()
  } else if (!evento.shiftKey && (!dentro || atual === ultimo)) {
    evento.preventDefault()
    primeiro.focus()
  }
}

const pilha = []

export function empilharDialogo(id) {
  pilha.push(id)
}

export function desempilharDialogo(id) {
  const posicao = pilha.lastIndexOf(id)
  if (posicao >= 0) pilha.splice(posicao, 1)
}

export function dialogoDoTopo(id) {
  return pilha[pilha.length - 1] === id
}
