// A text folded for searching: lower case, accents and cedilla taken off ("Gonçalves" → "goncalves"), so a
// Portuguese name typed without its accents is still found. Every character folds to exactly one, so
// positions in the folded text are positions in the original.
export function dobrarTexto(texto) {
  return String(texto ?? '')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
}
