import { describe, expect, it } from 'vitest'
import {
  deDataEHora,
  gradeDoMes,
  navegar,
  paraDataHoraLocal,
  periodoDaVisao,
  rotuloDiaLongo,
  rotuloMes,
  rotuloPeriodo,
} from './datas'
import { dataIsoLocal as paraTextoData } from '@/utils/datas'
import { colunasDoDia, detalheSemana, posicaoBloco } from './disposicao'
import { corpoAgendamento, formularioVazio, validarAgendamento } from './formularioAgendamento'

const dia = (texto) => new Date(`${texto}T00:00:00`)
const texto = (momento) => paraDataHoraLocal(momento)

describe('agenda dates', () => {
  it.each([
    ['a month starting on Monday starts on that day', '2026-06-15', '2026-06-01', '2026-07-13'],
    ['a month starting on Sunday starts six days earlier', '2026-03-20', '2026-02-23', '2026-04-06'],
    ['February of a leap year across the year turn', '2028-02-29', '2028-01-31', '2028-03-13'],
    ['December, the grid running into January', '2026-12-31', '2026-11-30', '2027-01-11'],
  ])('%s', (_caso, referencia, primeiro, ate) => {
    const grade = gradeDoMes(dia(referencia))
    expect(grade).toHaveLength(42)
    expect(paraTextoData(grade[0])).toBe(primeiro)
    expect(periodoDaVisao('mes', dia(referencia))).toEqual({ de: grade[0], ate: dia(ate) })
  })

  it.each([
    ['semana', '2026-03-08', '2026-03-02T00:00:00', '2026-03-09T00:00:00', '02/03 – 08/03'], // a Sunday
    ['semana', '2026-12-31', '2026-12-28T00:00:00', '2027-01-04T00:00:00', '28/12 – 03/01'],
    ['dia', '2026-03-02', '2026-03-02T00:00:00', '2026-03-03T00:00:00', '02 de março'],
  ])('%s of %s loads [%s, %s) and reads %s', (modo, referencia, de, ate, rotulo) => {
    const periodo = periodoDaVisao(modo, dia(referencia))
    expect([texto(periodo.de), texto(periodo.ate)]).toEqual([de, ate])
    expect(rotuloPeriodo(modo, dia(referencia))).toBe(rotulo)
  })

  it('moves by the mode unit and words months and days in Portuguese', () => {
    expect(paraTextoData(navegar('mes', dia('2026-01-31'), 1))).toBe('2026-02-01')
    expect(paraTextoData(navegar('mes', dia('2026-01-15'), -1))).toBe('2025-12-01')
    expect(paraTextoData(navegar('semana', dia('2026-12-28'), 1))).toBe('2027-01-04')
    expect(paraTextoData(navegar('dia', dia('2026-03-01'), -1))).toBe('2026-02-28')
    expect(rotuloMes(dia('2026-03-10'))).toBe('Março de 2026')
    expect(rotuloDiaLongo(dia('2026-03-02'))).toBe('Segunda-feira, 2 de março')
  })

  it('refuses dates and times that do not exist', () => {
    expect(deDataEHora('2026-02-29', '10:00')).toBeNull()
    expect(deDataEHora('2026-03-01', '24:00')).toBeNull()
    expect(texto(deDataEHora('2028-02-29', '23:59'))).toBe('2028-02-29T23:59:00')
  })
})

describe('agenda layout', () => {
  const ag = (id, inicio, fim) => ({ id, inicio: `2026-03-02T${inicio}:00`, fim: `2026-03-02T${fim}:00` })

  it.each([
    ['09:30 for an hour and a half', '09:30', '11:00', 2.5 * 56, 1.5 * 56 - 2],
    ['06:00 lies above the first row', '06:00', '07:00', -56, 54],
    ['10 minutes is drawn 20 px high', '10:00', '10:10', 3 * 56, 20],
  ])('places %s', (_caso, inicio, fim, topo, altura) => {
    expect(posicaoBloco(ag(1, inicio, fim))).toEqual({ topo, altura })
  })

  it('puts overlapping blocks side by side and back-to-back ones full width', () => {
    const lugares = colunasDoDia([
      ag(1, '14:00', '15:00'),
      ag(2, '14:30', '16:00'),
      ag(3, '15:00', '15:30'), // free column 0 again, still in the overlapping group
      ag(4, '16:00', '17:00'), // back-to-back with 2: a group of its own
    ])
    expect(Object.fromEntries(lugares)).toEqual({
      1: { coluna: 0, colunas: 2 },
      2: { coluna: 1, colunas: 2 },
      3: { coluna: 0, colunas: 2 },
      4: { coluna: 0, colunas: 1 },
    })
  })

  it.each([
    [{ sessao: 1, reuniao: 3 }, '1 sessão · 3 reuniões'],
    [{ sessao: 2, entrega: 1 }, '2 sessões · 1 entrega'],
    [{ outro: 2 }, '2 outros'],
    [{}, 'nada marcado'],
    [undefined, 'nada marcado'],
  ])('words the week %j as "%s"', (porTipo, esperado) => {
    expect(detalheSemana(porTipo)).toBe(esperado)
  })
})

describe('appointment form', () => {
  const form = (valores) => ({ ...formularioVazio(), titulo: 'Ensaio', data: '2026-03-02', ...valores })

  it.each([
    ['23:30 to 00:30', { hora_inicio: '23:30', hora_fim: '00:30' }, { hora_fim: 'O fim precisa ser depois do início' }],
    ['an end equal to the start', { hora_inicio: '10:00', hora_fim: '10:00' }, { hora_fim: 'O fim precisa ser depois do início' }],
    ['blank fields', { titulo: ' ', data: '', hora_inicio: '', hora_fim: '' }, {
      titulo: 'Informe o título', data: 'Informe a data', hora_inicio: 'Informe a hora de início', hora_fim: 'Informe a hora de fim' }],
  ])('refuses %s', (_caso, valores, erros) => {
    expect(validarAgendamento(form(valores))).toEqual(erros)
  })

  it('sends the typed place only when no address is chosen', () => {
    const base = form({ hora_inicio: '14:00', hora_fim: '15:00', cliente_id: 4, local_texto: ' Praia ', observacoes: ' ' })
    expect(corpoAgendamento(base)).toEqual({
      tipo: 'sessao', titulo: 'Ensaio', inicio: '2026-03-02T14:00:00', fim: '2026-03-02T15:00:00',
      cliente_id: 4, endereco_id: null, local_texto: 'Praia', status: 'pendente', observacoes: null,
    })
    expect(corpoAgendamento({ ...base, endereco_id: 9 })).toMatchObject({ endereco_id: 9, local_texto: null })
  })
})
