import { invocar } from './ponte.js'

// Native services the host lends the page: the opener and the file chooser.

export function abrirUrl(url) {
  return invocar('opener.open_url', { url })
}

export function revelarNaPasta(caminhos) {
  return invocar('opener.reveal_item_in_dir', { paths: Array.isArray(caminhos) ? caminhos : [caminhos] })
}

// Resolves with null (cancelled), one path, or a list of paths when `multiple` is set.
export function abrirDialogo(opcoes = {}) {
  return invocar('dialog.open', { options: Object.freeze({ ...opcoes }) })
}

// Resolves with null (cancelled) or the path the user chose to save to.
export function salvarDialogo(opcoes = {}) {
  return invocar('dialog.save', { options: Object.freeze({ ...opcoes }) })
}
