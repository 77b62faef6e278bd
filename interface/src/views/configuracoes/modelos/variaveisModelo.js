/** The template editor's helpers: variables grouped by the key's first part, and inserting a token. */

/** Groups in the order they first occur, variables in list order. */
export function agruparVariaveis(variaveis) {
  const grupos = new Map()
  for (const variavel of variaveis) {
    const grupo = variavel.chave.split('.')[0]
    if (!grupos.has(grupo)) grupos.set(grupo, [])
    grupos.get(grupo).push(variavel)
  }
  return [...grupos].map(([nome, lista]) => ({ nome, variaveis: lista }))
}

export const tokenDe = (chave) => `{{${chave}}}`

/**
 * The text with `token` replacing the selection [inicio, fim) (or at the caret), and where the caret goes
 * after it. Without a caret position the token goes at the end.
 */
export function inserirToken(texto, token, inicio, fim) {
  const de = Number.isInteger(inicio) ? inicio : texto.length
  const ate = Number.isInteger(fim) ? fim : de
  return { texto: texto.slice(0, de) + token + texto.slice(ate), cursor: de + token.length }
}
