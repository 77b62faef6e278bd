/**
 * A contract text's printed title: its first line when that line, trimmed, is not empty and is written
 * wholly in capitals; the body is then the rest, trimmed. Otherwise no title and the whole text, trimmed.
 */
export function separarTitulo(corpo) {
  const linhas = String(corpo ?? '').split('\n')
  const primeira = linhas[0].trim()
  if (primeira && primeira === primeira.toUpperCase()) {
    return { titulo: primeira, corpo: linhas.slice(1).join('\n').trim() }
  }
  return { titulo: null, corpo: String(corpo ?? '').trim() }
}
