/**
 * Option names: new options are numbered by their place ("Opção 1", "Opção 2"…), and so is one left blank.
 * Quotes saved before that called their first option "Proposta"; next to numbered ones it reads as "Opção 1".
 */
export const nomePadraoOpcao = (indice) => `Opção ${indice + 1}`

export function nomeDaOpcao(nome, indice, total) {
  const aparado = String(nome ?? '').trim()
  if (!aparado || (aparado === 'Proposta' && indice === 0 && total > 1)) return nomePadraoOpcao(indice)
  return aparado
}
