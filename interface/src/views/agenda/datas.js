/**
 * The agenda's date helpers and enumerations, shared by the screen and its parts. Every moment is a local
 * Date; the texts crossing to the backend are local date-times without zone (`YYYY-MM-DDTHH:MM:00`).
 */
import { dataIsoLocal } from '@/utils/datas'

/** Kind → label, colours and default length, in display order (filters and select options). */
export const tipos = {
  sessao: { rotulo: 'Sessão', ponto: 'bg-wine-tint', bloco: 'bg-wine/25 border-wine-tint text-wine-tint', minutos: 60 },
  reuniao: { rotulo: 'Reunião', ponto: 'bg-info', bloco: 'bg-info/15 border-info text-info', minutos: 30 },
  entrega: { rotulo: 'Entrega', ponto: 'bg-success', bloco: 'bg-success/15 border-success text-success', minutos: 30 },
  outro: { rotulo: 'Outro', ponto: 'bg-muted', bloco: 'bg-surface-2 border-muted text-muted', minutos: 60 },
}

/** Status → label and badge tone, in display order. */
export const status = {
  pendente: { rotulo: 'Pendente', tom: 'warning' },
  confirmado: { rotulo: 'Confirmado', tom: 'wine' },
  realizado: { rotulo: 'Realizado', tom: 'success' },
  cancelado: { rotulo: 'Cancelado', tom: 'danger' },
}

export const opcoesTipo = Object.entries(tipos).map(([valor, t]) => ({ valor, rotulo: t.rotulo }))
export const opcoesStatus = Object.entries(status).map(([valor, s]) => ({ valor, rotulo: s.rotulo }))

export const rotulosDiaSemana = ['Seg', 'Ter', 'Qua', 'Qui', 'Sex', 'Sáb', 'Dom']

const dois = (n) => String(n).padStart(2, '0')

export function paraTextoHora(momento) {
  return `${dois(momento.getHours())}:${dois(momento.getMinutes())}`
}

export function paraDataHoraLocal(momento) {
  return `${dataIsoLocal(momento)}T${paraTextoHora(momento)}:00`
}

/** The local moment of a date text and a time text; null when either is not a real date or time. */
export function deDataEHora(data, hora) {
  const d = /^(\d{4})-(\d{2})-(\d{2})$/.exec(data ?? '')
  const h = /^(\d{2}):(\d{2})$/.exec(hora ?? '')
  if (!d || !h) return null
  const momento = new Date(Number(d[1]), Number(d[2]) - 1, Number(d[3]), Number(h[1]), Number(h[2]), 0, 0)
  return dataIsoLocal(momento) === data && paraTextoHora(momento) === hora ? momento : null
}

/** A received local date-time text, read as local time. */
export function lerDataHora(texto) {
  return deDataEHora(texto.slice(0, 10), texto.slice(11, 16))
}

export function inicioDoDia(momento) {
  return new Date(momento.getFullYear(), momento.getMonth(), momento.getDate())
}

/** The same clock time N calendar days later (so a daylight-saving change does not shift the hour). */
export function somarDias(momento, dias) {
  const resultado = new Date(momento)
  resultado.setDate(resultado.getDate() + dias)
  return resultado
}

export function somarMinutos(momento, minutos) {
  return new Date(momento.getTime() + minutos * 60000)
}

/** Monday-first index: 0 for Monday … 6 for Sunday. */
export function indiceSemana(momento) {
  return (momento.getDay() + 6) % 7
}

export function inicioDaSemana(momento) {
  return somarDias(inicioDoDia(momento), -indiceSemana(momento))
}

export function primeiroDoMes(momento) {
  return new Date(momento.getFullYear(), momento.getMonth(), 1)
}

export function mesmoDia(a, b) {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
}

export function ehHoje(momento, agora = new Date()) {
  return mesmoDia(momento, agora)
}

/** The 42 days (six weeks, Monday first) of the month grid of `momento`'s month. */
export function gradeDoMes(momento) {
  const inicio = inicioDaSemana(primeiroDoMes(momento))
  return Array.from({ length: 42 }, (_, i) => somarDias(inicio, i))
}

const maiuscula = (texto) => texto.charAt(0).toUpperCase() + texto.slice(1)

/** "Março de 2026". */
export function rotuloMes(momento) {
  return maiuscula(momento.toLocaleDateString('pt-BR', { month: 'long', year: 'numeric' }))
}

/** "Segunda-feira, 2 de março". */
export function rotuloDiaLongo(momento) {
  return maiuscula(momento.toLocaleDateString('pt-BR', { weekday: 'long', day: 'numeric', month: 'long' }))
}

/** "02/03". */
export function rotuloDiaCurto(momento) {
  return `${dois(momento.getDate())}/${dois(momento.getMonth() + 1)}`
}

/** "02 de março". */
export function rotuloDiaDoMes(momento) {
  return momento.toLocaleDateString('pt-BR', { day: '2-digit', month: 'long' })
}

/** The range [de, ate) loaded for a view mode and reference day; `ate` is midnight after the last day shown. */
export function periodoDaVisao(modo, referencia) {
  if (modo === 'mes') {
    const grade = gradeDoMes(referencia)
    return { de: grade[0], ate: somarDias(grade[41], 1) }
  }
  if (modo === 'semana') {
    const segunda = inicioDaSemana(referencia)
    return { de: segunda, ate: somarDias(segunda, 7) }
  }
  const dia = inicioDoDia(referencia)
  return { de: dia, ate: somarDias(dia, 1) }
}

/** The reference day one unit of the mode before (-1) or after (+1). */
export function navegar(modo, referencia, passo) {
  if (modo === 'mes') return new Date(referencia.getFullYear(), referencia.getMonth() + passo, 1)
  return somarDias(referencia, modo === 'semana' ? 7 * passo : passo)
}

/** The label between the navigation arrows. */
export function rotuloPeriodo(modo, referencia) {
  if (modo === 'mes') return rotuloMes(referencia)
  if (modo === 'semana') {
    const segunda = inicioDaSemana(referencia)
    return `${rotuloDiaCurto(segunda)} – ${rotuloDiaCurto(somarDias(segunda, 6))}`
  }
  return rotuloDiaDoMes(referencia)
}
