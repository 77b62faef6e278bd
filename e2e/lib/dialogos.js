// Answers the host's native open, save and folder dialogs in end-to-end tests (WebDriver cannot drive GTK's
// dialogs). The launcher starts the host with --dialogos-de-teste=<file>; each dialog the page opens takes the
// file's first line as its answer: null (cancelled), a path, or a list of paths.
//
//   responderDialogos('/tmp/ensaio')                  // the next folder dialog chooses /tmp/ensaio
//   responderDialogos(['/a.jpg', '/b.jpg'], null)     // two files, then a cancelled dialog
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'

let arquivoAtual = null

// Called by the launcher: the answers file of the host it is starting, kept beside that host's data.
export function arquivoDeDialogos(pastaDados) {
  arquivoAtual = join(pastaDados, 'dialogos-de-teste.jsonl')
  writeFileSync(arquivoAtual, '')
  return arquivoAtual
}

// Replaces the pending answers of the running host, one argument per dialog, in order.
export function responderDialogos(...respostas) {
  if (!arquivoAtual) throw new Error('nenhum host iniciado: chame responderDialogos depois de usarHost')
  writeFileSync(arquivoAtual, respostas.map((resposta) => `${JSON.stringify(resposta ?? null)}\n`).join(''))
}
