/**
 * The studio's Pix key in the settings form: the kinds of key, the check each kind needs (CPF and CNPJ by
 * the shared validators), and the receiver's name and city as a Pix code carries them (no accents, 25 and 15
 * characters). The backend checks the same again and keeps the key in its canonical form.
 */
import { apenasDigitos, cnpj, cpf, email, obrigatorio, validar } from '@/utils/validators'

export const TIPOS_CHAVE_PIX = [
  { valor: '', rotulo: 'Sem chave Pix' },
  { valor: 'cpf', rotulo: 'CPF' },
  { valor: 'cnpj', rotulo: 'CNPJ' },
  { valor: 'email', rotulo: 'E-mail' },
  { valor: 'celular', rotulo: 'Celular' },
  { valor: 'aleatoria', rotulo: 'Chave aleatória' },
]

export const MAXIMO_NOME_PIX = 25
export const MAXIMO_CIDADE_PIX = 15

const FORMA_UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i

function celular(valor) {
  let digitos = apenasDigitos(valor)
  if (digitos.length === 13 && digitos.startsWith('55')) digitos = digitos.slice(2)
  return digitos.length === 11 && digitos[2] === '9' ? undefined : 'Celular inválido: DDD e 9 dígitos'
}

const REGRAS_CHAVE = {
  cpf: [cpf],
  cnpj: [cnpj],
  email: [email],
  celular: [celular],
  aleatoria: [(valor) => (FORMA_UUID.test(valor.trim()) ? undefined : 'Chave aleatória inválida')],
}

/** The text without accents (São → Sao), as the Pix code carries it. */
export function semAcentos(texto) {
  return String(texto ?? '').normalize('NFD').replace(/[\u0300-\u036f]/g, '')
}

function ate(maximo) {
  return (valor) => (semAcentos(valor).trim().length > maximo ? `Até ${maximo} caracteres` : undefined)
}

/** Errors of the Pix fields of the studio form ({} when there is no key or all is well). */
export function validarPix(form) {
  if (!form.pix_tipo) return {}
  return validar(form, {
    pix_chave: [obrigatorio('a chave Pix'), ...REGRAS_CHAVE[form.pix_tipo]],
    pix_nome: [obrigatorio('o nome de quem recebe'), ate(MAXIMO_NOME_PIX)],
    pix_cidade: [obrigatorio('a cidade'), ate(MAXIMO_CIDADE_PIX)],
  })
}

/** The Pix part of the record sent to the backend: all four, or all null without a kind. */
export function registroPix(form) {
  if (!form.pix_tipo) return { pix_tipo: null, pix_chave: null, pix_nome: null, pix_cidade: null }
  return {
    pix_tipo: form.pix_tipo,
    pix_chave: form.pix_chave.trim(),
    pix_nome: semAcentos(form.pix_nome).trim(),
    pix_cidade: semAcentos(form.pix_cidade).trim(),
  }
}
