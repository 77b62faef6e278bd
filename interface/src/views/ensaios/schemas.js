/**
 * Form helpers of the sessions module.
 */

// Numbers and amounts are read by the shared rules of every form.
import { dinheiroParaTexto, lerDinheiro, lerNumero, regraDinheiro, regraQuantidade } from '@/utils/numeros'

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

/** A stored amount written back into a text field, as it is typed: 1500.5 → "1.500,50". */
export const textoDecimal = dinheiroParaTexto

/** A typed amount as the body carries it: null when blank (the form's rules refuse what cannot be read). */
export const valorDinheiro = (texto) => lerDinheiro(texto).valor

export function validarTrabalho(form) {
  return String(form.titulo ?? '').trim() === '' ? { titulo: 'Informe o título' } : {}
}

// Zero is a price; blank, unreadable, negative or past the cents is not (each with its own message).
const regraPrecoFoto = regraDinheiro('o preço por foto')
const regraPrecoPacote = regraDinheiro('o valor do pacote')
const regraFotoExtra = regraDinheiro('o preço da foto extra', { obrigatorio: false })
const regraFotosIncluidas = regraQuantidade('quantas fotos estão incluídas')

export function validarVenda(form) {
  const erros = {}
  if (form.modo_venda === 'avulso') {
    erros.preco_foto_extra = regraPrecoFoto(form.preco_foto_extra)
  } else if (form.modo_venda === 'pacote' && (form.pacote_id === null || form.pacote_id === undefined)) {
    erros.fotos_incluidas = regraFotosIncluidas(form.fotos_incluidas)
    erros.preco_pacote = regraPrecoPacote(form.preco_pacote)
    erros.preco_foto_extra = regraFotoExtra(form.preco_foto_extra)
  }
  return Object.fromEntries(Object.entries(erros).filter(([, erro]) => erro))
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
    preco_pacote: pacote ? valorDinheiro(form.preco_pacote) : null,
    preco_foto_extra: form.modo_venda === 'entrega' ? null : valorDinheiro(form.preco_foto_extra),
  }
}
