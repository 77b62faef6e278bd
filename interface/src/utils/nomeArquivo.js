/**
 * The name of a file from its path: the text after the last separator. Windows paths (from the
 * file dialogs, or stored by the backend) use "\", so both separators count.
 */
export function nomeArquivo(caminho) {
  if (caminho == null) return ''
  const texto = String(caminho)
  return texto.slice(Math.max(texto.lastIndexOf('/'), texto.lastIndexOf('\\')) + 1)
}
