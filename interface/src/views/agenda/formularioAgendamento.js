import { obrigatorio, validar } from '@/utils/validators'
import { aparadoOuNulo } from '@/utils/valoresFormulario'
import { dataIsoLocal } from '@/utils/datas'
import { deDataEHora, lerDataHora, paraDataHoraLocal, paraTextoHora, somarMinutos, tipos } from './datas'

// Form state, validation and body of the appointment dialog. The date and the two times are texts of the
// date and time inputs; the instants sent are built from them.

export function formularioVazio() {
  return {
    tipo: 'sessao',
    titulo: '',
    data: '',
    hora_inicio: '',
    hora_fim: '',
    cliente_id: null,
    endereco_id: null,
    local_texto: '',
    status: 'pendente',
    observacoes: '',
  }
}

/** Fills the form from a record, or for a new appointment starting at `inicioSugerido`. */
export function preencherFormulario(form, agendamento, inicioSugerido) {
  Object.assign(form, formularioVazio())
  const inicio = agendamento ? lerDataHora(agendamento.inicio) : inicioSugerido
  const fim = agendamento ? lerDataHora(agendamento.fim) : somarMinutos(inicio, tipos.sessao.minutos)
  form.data = dataIsoLocal(inicio)
  form.hora_inicio = paraTextoHora(inicio)
  form.hora_fim = paraTextoHora(fim)
  if (!agendamento) return
  form.tipo = agendamento.tipo
  form.titulo = agendamento.titulo ?? ''
  form.cliente_id = agendamento.cliente_id ?? null
  form.endereco_id = agendamento.endereco_id ?? null
  form.local_texto = agendamento.local_texto ?? ''
  form.status = agendamento.status
  form.observacoes = agendamento.observacoes ?? ''
}

/** The end time of a new appointment after its kind changed: start plus that kind's default length. */
export function fimPadrao(form) {
  const inicio = deDataEHora(form.data, form.hora_inicio)
  return inicio ? paraTextoHora(somarMinutos(inicio, tipos[form.tipo].minutos)) : form.hora_fim
}

/** The interval of the form as local date-time texts, or null while it is incomplete or not forward. */
export function intervaloDoFormulario(form) {
  const inicio = deDataEHora(form.data, form.hora_inicio)
  const fim = deDataEHora(form.data, form.hora_fim)
  if (!inicio || !fim || fim <= inicio) return null
  return { inicio: paraDataHoraLocal(inicio), fim: paraDataHoraLocal(fim) }
}

const regras = {
  titulo: [obrigatorio('o título')],
  data: [obrigatorio('a data')],
  hora_inicio: [obrigatorio('a hora de início')],
  hora_fim: [obrigatorio('a hora de fim')],
}

export function validarAgendamento(form) {
  const erros = validar(form, regras)
  // 23:30 plus an hour is 00:30 of the same date: an end before the start, refused here.
  if (!erros.data && !erros.hora_inicio && !erros.hora_fim && !intervaloDoFormulario(form))
    erros.hora_fim = 'O fim precisa ser depois do início'
  return erros
}

export function corpoAgendamento(form) {
  const { inicio, fim } = intervaloDoFormulario(form)
  return {
    tipo: form.tipo,
    titulo: form.titulo.trim(),
    inicio,
    fim,
    cliente_id: form.cliente_id ?? null,
    endereco_id: form.endereco_id ?? null,
    local_texto: form.endereco_id ? null : aparadoOuNulo(form.local_texto),
    status: form.status,
    observacoes: aparadoOuNulo(form.observacoes),
  }
}
