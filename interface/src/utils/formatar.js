/**
 * Display forms of Brazilian values: dates, money (reais and cents), CPF, CNPJ, CEP and phones.
 * Every function accepts "nothing" (null/undefined) and answers a text.
 */
import { diaExiste } from './datas.js'
import { apenasDigitos } from './validators.js'
import { documentoSemMascara, mascararCnpj, mascararDigitos } from './mascaras.js'

const FORMATO_DATA = new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: '2-digit', year: 'numeric' })
// `negative`: an amount that rounds to zero (or is -0) shows no minus sign.
const FORMATO_MOEDA = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL', signDisplay: 'negative' })

const DATA_ISO = /^(\d{4})-(\d{2})-(\d{2})$/

// A bare ISO date is a calendar day: read it as local midnight, not as UTC (which would show the
// previous day west of Greenwich). Impossible days (2024-02-30) are not dates.
function lerDataIso(texto) {
  const [, ano, mes, dia] = DATA_ISO.exec(texto).map(Number)
  if (!diaExiste(ano, mes, dia)) return new Date(NaN)
  const data = new Date(2000, mes - 1, dia)
  data.setFullYear(ano)
  return data
}

function lerData(valor) {
  if (valor instanceof Date) return valor
  const texto = String(valor)
  return DATA_ISO.test(texto) ? lerDataIso(texto) : new Date(texto)
}

export function formatarData(valor) {
  if (valor == null || valor === '') return 'Sem data'
  const data = lerData(valor)
  return Number.isNaN(data.getTime()) ? valor : FORMATO_DATA.format(data)
}

// An amount that is not a number (NaN from a failed sum) is shown like a missing one.
const semValor = (valor) => valor == null || Number.isNaN(Number(valor))

export function formatarMoeda(valor) {
  if (semValor(valor)) return '—'
  return FORMATO_MOEDA.format(valor)
}

export function formatarCentavos(valor) {
  if (semValor(valor)) return '—'
  return formatarMoeda(valor / 100)
}

// Masks apply only when the digit count is exactly right (`modelos`: digit count → model); anything else
// is shown as typed.
function mascarar(valor, modelos) {
  if (valor == null) return ''
  const modelo = modelos[apenasDigitos(valor).length]
  return modelo ? mascararDigitos(valor, modelo) : valor
}

export function formatarCpf(valor) {
  return mascarar(valor, { 11: '###.###.###-##' })
}

// Numeric or alphanumeric, shown masked only when it has the fourteen characters of a CNPJ.
export function formatarCnpj(valor) {
  if (valor == null) return ''
  return documentoSemMascara(valor).length === 14 ? mascararCnpj(valor) : valor
}

export function formatarCep(valor) {
  return mascarar(valor, { 8: '#####-###' })
}

export function formatarTelefone(valor) {
  return mascarar(valor, { 11: '(##) #####-####', 10: '(##) ####-####' })
}

/** A count and its noun: "1 ensaio", "0 ensaios", "2 ensaios" (the singular wording only for exactly one). */
export function contagem(n, singular, plural) {
  return `${n} ${n === 1 ? singular : plural}`
}

const FORMATO_UMA_CASA = new Intl.NumberFormat('pt-BR', { maximumFractionDigits: 1 })
const FORMATO_DUAS_CASAS = new Intl.NumberFormat('pt-BR', { maximumFractionDigits: 2 })

// A file size in bytes: "512 B", "2 KB", "1,5 MB", "1,5 GB".
export function formatarTamanho(bytes) {
  const n = Number(bytes) || 0
  if (n < 1024) return `${n} B`
  const k = n / 1024
  if (k < 1024) return `${Math.round(k)} KB`
  const m = k / 1024
  if (m < 1024) return `${FORMATO_UMA_CASA.format(m)} MB`
  return `${FORMATO_DUAS_CASAS.format(m / 1024)} GB`
}
