import { apenasDigitos } from './validators'

// Forms hold texts; requests carry trimmed texts, bare digits for documents, CEP and phone, and null for an
// optional field left blank. Values may arrive as null or undefined (a record not filled in yet).

export function texto(valor) {
  return valor === null || valor === undefined ? '' : String(valor)
}

export function aparadoOuNulo(valor) {
  return texto(valor).trim() || null
}

export function digitosOuNulo(valor) {
  return apenasDigitos(valor) || null
}
