/**
 * Form validation. A rule takes the field's text and answers a message, or nothing when the value
 * is acceptable. `obrigatorio(rotulo)` and `maxCaracteres(max, rotulo)` make rules; `email`, `cpf`,
 * `cnpj`, `cep` and `uf` are rules themselves. Every rule but `obrigatorio` lets a blank value pass.
 *
 *   const erros = validar(form, { email: [obrigatorio('o e-mail'), email], cnpj: [cnpj] })
 *   if (temErros(erros)) ...
 */

import { documentoSemMascara } from './mascaras.js'

export const UFS = [
  'AC', 'AL', 'AP', 'AM', 'BA', 'CE', 'DF', 'ES', 'GO', 'MA', 'MT', 'MS', 'MG', 'PA',
  'PB', 'PR', 'PE', 'PI', 'RJ', 'RN', 'RS', 'RO', 'RR', 'SC', 'SP', 'SE', 'TO',
]

export function apenasDigitos(valor) {
  if (valor == null) return ''
  return String(valor).replace(/\D/g, '')
}

const vazio = (valor) => valor == null || String(valor).trim() === ''

// Rules other than `obrigatorio` judge only what was typed: a blank optional field is fine.
function regraOpcional(falha, mensagem) {
  return (valor) => (vazio(valor) || !falha(String(valor)) ? undefined : mensagem)
}

export function obrigatorio(rotulo) {
  return (valor) => (vazio(valor) ? `Informe ${rotulo}` : undefined)
}

export function maxCaracteres(max, rotulo = 'O campo') {
  return regraOpcional((texto) => texto.length > max, `${rotulo} pode ter no máximo ${max} caracteres`)
}

const FORMA_EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/

export const email = regraOpcional((texto) => !FORMA_EMAIL.test(texto), 'E-mail inválido')

/**
 * Check digit: weighted sum mod 11; a remainder below 2 gives 0, else 11 minus the remainder. Each character
 * is worth its code minus 48, so digits are worth themselves and the letters of the new CNPJs 17 ("A") to 42.
 */
export function digitoVerificador(digitos, pesos) {
  const soma = pesos.reduce((total, peso, i) => total + (digitos.charCodeAt(i) - 48) * peso, 0)
  const resto = soma % 11
  return resto < 2 ? 0 : 11 - resto
}

// Shared shape of the CPF and CNPJ tests: the right shape, not one repeated character, and the last
// two digits matching the two check digits computed from the characters before them.
function digitosConferem(digitos, forma, pesosPrimeiro, pesosSegundo) {
  const tamanho = pesosSegundo.length + 1
  if (!forma.test(digitos) || /^(.)\1*$/.test(digitos)) return false
  const primeiro = digitoVerificador(digitos, pesosPrimeiro)
  const segundo = digitoVerificador(digitos, pesosSegundo)
  return Number(digitos[tamanho - 2]) === primeiro && Number(digitos[tamanho - 1]) === segundo
}

// Alone or in the usual mask, blanks only around the whole: a stray character is a wrong number, not noise.
const FORMA_CPF = /^(\d{11}|\d{3}\.\d{3}\.\d{3}-\d{2})$/
const FORMA_CNPJ = /^([0-9A-Z]{12}\d{2}|[0-9A-Z]{2}\.[0-9A-Z]{3}\.[0-9A-Z]{3}\/[0-9A-Z]{4}-\d{2})$/i

export function cpfValido(valor) {
  if (!FORMA_CPF.test(String(valor ?? '').trim())) return false
  return digitosConferem(apenasDigitos(valor), /^\d{11}$/, [10, 9, 8, 7, 6, 5, 4, 3, 2], [11, 10, 9, 8, 7, 6, 5, 4, 3, 2])
}

// Numeric, or (issued since July 2026) twelve upper-case letters or digits and two numeric check digits;
// typed in any case, with or without the mask.
export function cnpjValido(valor) {
  if (!FORMA_CNPJ.test(String(valor ?? '').trim())) return false
  return digitosConferem(
    documentoSemMascara(valor),
    /^[0-9A-Z]{12}\d{2}$/,
    [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2],
    [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2],
  )
}

export const cpf = regraOpcional((texto) => !cpfValido(texto), 'CPF inválido')
export const cnpj = regraOpcional((texto) => !cnpjValido(texto), 'CNPJ inválido')
export const cep = regraOpcional((texto) => apenasDigitos(texto).length !== 8, 'CEP inválido')
export const uf = regraOpcional((texto) => !UFS.includes(texto.trim().toUpperCase()), 'UF inválida')

/** Applies a rule table to a form record: the first failing rule of each field gives its message. */
export function validar(registro, regras) {
  const erros = {}
  for (const [campo, lista] of Object.entries(regras)) {
    const valor = registro?.[campo] == null ? '' : String(registro[campo])
    for (const regra of lista) {
      const mensagem = regra(valor)
      if (mensagem) {
        erros[campo] = mensagem
        break
      }
    }
  }
  return erros
}

export function temErros(erros) {
  return Object.keys(erros ?? {}).length > 0
}
