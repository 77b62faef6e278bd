/**
 * Form helpers of the sessions module.
 */

// Numbers are read by the one shared rule of every form.
import { lerNumero } from '@/utils/numeros'

export { lerNumero }

/** A new-session form, every field as the user would type it. */
export function ensaioVazio() {
  return {
    categoria: 'studio',
    titulo: '',
    cliente_id: null,
    data_sessao: '',
    local: '',
    descricao: '',
    modo_venda: 'pacote',
    pacote_id: null,
    fotos_incluidas: '',
    preco_pacote: '',
    preco_foto_extra: '',
  }
}

/** A stored amount written back into a text field: decimal comma, no thousands separator ("800,5"). */
export function textoDecimal(valor) {
  return valor == null ? '' : String(valor).replace('.', ',')
}

export function validarTrabalho(form) {
  return String(form.titulo ?? '').trim() === '' ? { titulo: 'Informe o título' } : {}
}

// Zero is a price; blank, unreadable or negative is not.
const faltaNumero = (texto) => {
  const numero = lerNumero(texto)
  return numero === null || numero < 0
}

export function validarVenda(form) {
  const erros = {}
  if (form.modo_venda === 'avulso') {
    if (faltaNumero(form.preco_foto_extra)) erros.preco_foto_extra = 'Informe o preço por foto'
  } else if (form.modo_venda === 'pacote' && (form.pacote_id === null || form.pacote_id === undefined)) {
    if (faltaNumero(form.fotos_incluidas)) erros.fotos_incluidas = 'Informe quantas fotos estão incluídas'
    if (faltaNumero(form.preco_pacote)) erros.preco_pacote = 'Informe o valor do pacote'
  }
  return erros
}

const textoOuNulo = (texto) => {
  const aparado = String(texto ?? '').trim()
  return aparado === '' ? null : aparado
}

/** The create body the dialog emits. */
export function corpoCriacao(form) {
  const pacote = form.modo_venda === 'pacote'
  return {
    categoria: form.categoria,
    titulo: String(form.titulo ?? '').trim(),
    descricao: textoOuNulo(form.descricao),
    cliente_id: form.cliente_id ?? null,
    data_sessao: form.data_sessao ? form.data_sessao : null,
    local: textoOuNulo(form.local),
    modo_venda: form.modo_venda,
    pacote_id: pacote ? (form.pacote_id ?? null) : null,
    fotos_incluidas: pacote ? lerNumero(form.fotos_incluidas) : null,
    preco_pacote: pacote ? lerNumero(form.preco_pacote) : null,
    preco_foto_extra: form.modo_venda === 'entrega' ? null : lerNumero(form.preco_foto_extra),
  }
}
