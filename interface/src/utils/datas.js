/** Today's local calendar date as `YYYY-MM-DD` (not the UTC one, which is tomorrow late in the evening). */
export function hojeIso(agora = new Date()) {
  const doisDigitos = (n) => String(n).padStart(2, '0')
  return `${agora.getFullYear()}-${doisDigitos(agora.getMonth() + 1)}-${doisDigitos(agora.getDate())}`
}
