/**
 * Dates typed and shown as dd/mm/aaaa and times as 24-hour HH:MM, whatever the machine's locale. Forms and
 * the backend keep ISO dates (aaaa-mm-dd) and "HH:MM" times.
 */
import { mascararDigitos } from './mascaras.js'

export const MESES = [
  'janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho',
  'julho', 'agosto', 'setembro', 'outubro', 'novembro', 'dezembro',
]
// Sunday first, as Brazilian calendars print them.
export const DIAS_DA_SEMANA = ['D', 'S', 'T', 'Q', 'Q', 'S', 'S']

const doisDigitos = (n) => String(n).padStart(2, '0')

export const mascararData = (texto) => mascararDigitos(texto, '##/##/####')
export const mascararHora = (texto) => mascararDigitos(texto, '##:##')

/** Whether the day is on the calendar (mes 1–12): 2024-02-29 is, 2023-02-29 and 2024-04-31 are not. */
export function diaExiste(ano, mes, dia) {
  const data = new Date(2000, mes - 1, dia)
  data.setFullYear(ano)
  return data.getFullYear() === ano && data.getMonth() === mes - 1 && data.getDate() === dia
}

/** "15/03/1990" → "1990-03-15"; null when incomplete or not a day of the calendar (31/02). */
export function dataBrParaIso(texto) {
  const partes = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(String(texto ?? '').trim())
  if (!partes) return null
  const [dia, mes, ano] = partes.slice(1).map(Number)
  return ano >= 1000 && diaExiste(ano, mes, dia) ? `${partes[3]}-${partes[2]}-${partes[1]}` : null
}

/** "1990-03-15" → "15/03/1990"; anything else → "". */
export function isoParaDataBr(iso) {
  const partes = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(iso ?? ''))
  return partes ? `${partes[3]}/${partes[2]}/${partes[1]}` : ''
}

/** "09:05" and "23:59" are times; "24:00", "9:5" and "12:60" are not. */
export function horaValida(texto) {
  const partes = /^(\d{2}):(\d{2})$/.exec(String(texto ?? ''))
  return Boolean(partes) && Number(partes[1]) < 24 && Number(partes[2]) < 60
}

/**
 * The weeks of a month (mes 1–12) as rows of seven: each cell { dia, iso } or null outside the month.
 */
export function semanasDoMes(ano, mes) {
  const primeiroDia = new Date(ano, mes - 1, 1).getDay()
  const dias = new Date(ano, mes, 0).getDate()
  const celulas = Array.from({ length: primeiroDia }, () => null)
  for (let dia = 1; dia <= dias; dia += 1) {
    celulas.push({ dia, iso: `${ano}-${doisDigitos(mes)}-${doisDigitos(dia)}` })
  }
  while (celulas.length % 7) celulas.push(null)
  return Array.from({ length: celulas.length / 7 }, (_, i) => celulas.slice(i * 7, i * 7 + 7))
}

/** A moment's local calendar date as `YYYY-MM-DD` (not the UTC one, which is the next day late in the evening). */
export function dataIsoLocal(momento) {
  return `${momento.getFullYear()}-${doisDigitos(momento.getMonth() + 1)}-${doisDigitos(momento.getDate())}`
}

/** Today's local calendar date as `YYYY-MM-DD`. */
export const hojeIso = () => dataIsoLocal(new Date())

/** The "HH:MM" of a local ISO date-time text: "2026-03-05T14:30:00" → "14:30". */
export function horaDe(dataHora) {
  return String(dataHora ?? '').slice(11, 16)
}
