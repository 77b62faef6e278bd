/**
 * Form helpers of the sessions module.
 */

/**
 * Reads a number typed the Brazilian way ("1.234,56"): points are thousands separators and are
 * dropped, the comma is the decimal separator. Blank or unreadable text gives null.
 */
export function lerNumero(texto) {
  if (texto == null) return null
  const normalizado = String(texto).trim().replaceAll('.', '').replace(',', '.')
  if (normalizado === '') return null
  const numero = Number(normalizado)
  return Number.isFinite(numero) ? numero : null
}
