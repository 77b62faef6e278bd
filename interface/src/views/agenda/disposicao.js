/**
 * How the agenda lays out and words what it shows: blocks in the hour grid, dots in the month grid, the day
 * list, the filters and the week card's detail.
 */
import { contagem } from '@/utils/formatar'
import { dataIsoLocal } from '@/utils/datas'
import { lerDataHora, tipos } from './datas'

export const HORA_INICIAL = 7
export const HORA_FINAL = 21
export const ALTURA_HORA = 56

/** Top and height (px) of an appointment's block: by its start and length, at least 22 px tall, 2 px gap. */
export function posicaoBloco(agendamento) {
  const inicio = lerDataHora(agendamento.inicio)
  const fim = lerDataHora(agendamento.fim)
  const horas = (fim - inicio) / 3600000
  const topo = (inicio.getHours() + inicio.getMinutes() / 60 - HORA_INICIAL) * ALTURA_HORA
  return { topo, altura: Math.max(horas * ALTURA_HORA, 22) - 2 }
}

/**
 * Side-by-side columns for one day's blocks: appointments that overlap (directly or through others) form a
 * group sharing the width; each takes the first column free at its start. Answers, per id, its column and
 * the group's number of columns.
 */
export function colunasDoDia(agendamentos) {
  const ordenados = [...agendamentos].sort((a, b) => a.inicio.localeCompare(b.inicio) || b.fim.localeCompare(a.fim))
  const resultado = new Map()
  let grupo = []
  let fimDoGrupo = ''
  let finsDasColunas = []
  const fecharGrupo = () => {
    for (const id of grupo) resultado.get(id).colunas = finsDasColunas.length
    grupo = []
    finsDasColunas = []
  }
  for (const ag of ordenados) {
    if (grupo.length && ag.inicio >= fimDoGrupo) fecharGrupo()
    let coluna = finsDasColunas.findIndex((fim) => fim <= ag.inicio)
    if (coluna === -1) coluna = finsDasColunas.push(ag.fim) - 1
    else finsDasColunas[coluna] = ag.fim
    resultado.set(ag.id, { coluna, colunas: 1 })
    grupo.push(ag.id)
    if (grupo.length === 1 || ag.fim > fimDoGrupo) fimDoGrupo = ag.fim
  }
  fecharGrupo()
  return resultado
}

/** Appointments grouped by the day of their start (`YYYY-MM-DD`), in the order received. */
export function porDia(agendamentos) {
  const grupos = new Map()
  for (const ag of agendamentos) {
    const dia = String(ag.inicio).slice(0, 10)
    if (!grupos.has(dia)) grupos.set(dia, [])
    grupos.get(dia).push(ag)
  }
  return grupos
}

/** The appointments whose start falls on `dia`, by start. */
export function doDia(agendamentos, dia) {
  const chave = dataIsoLocal(dia)
  return agendamentos.filter((ag) => ag.inicio.slice(0, 10) === chave).sort((a, b) => a.inicio.localeCompare(b.inicio))
}

export function filtrar(agendamentos, { tipo = null, status = null } = {}) {
  return agendamentos.filter((ag) => (!tipo || ag.tipo === tipo) && (!status || ag.status === status))
}

// Portuguese plurals of the kind labels: "sessões", "reuniões", not a bare appended "s".
const plurais = { sessao: 'sessões', reuniao: 'reuniões', entrega: 'entregas', outro: 'outros' }

/** The week card's detail: "1 sessão · 3 reuniões", or "nada marcado". */
export function detalheSemana(porTipo) {
  const partes = Object.entries(porTipo ?? {})
    .filter(([, n]) => n > 0)
    .map(([tipo, n]) => contagem(n, (tipos[tipo]?.rotulo ?? tipo).toLowerCase(), plurais[tipo] ?? `${tipo}s`))
  return partes.length ? partes.join(' · ') : 'nada marcado'
}
