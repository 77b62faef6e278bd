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

// A small PNG (data address) of an image just picked in the open dialog, for showing it before it is saved;
// rejects with a text when the file cannot be read as an image.
export function previaDeImagem(caminho, lado) {
  return invocar('dialog.image_preview', lado ? { path: caminho, size: lado } : { path: caminho })
}
