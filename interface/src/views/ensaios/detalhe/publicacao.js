// The publication dialog's rules that do not need the screen: the form from a session, the sale settings it
// writes, the progress text and bar, and the main button's label.
import { lerNumero } from '@/utils/numeros'
import { textoDecimal, valorDinheiro } from '../schemas'
import { categoriasWebPorCategoria } from '../rotulos'

const FASES_EM_ANDAMENTO = ['preparando', 'enviando', 'confirmando']

export const emAndamento = (estado) => FASES_EM_ANDAMENTO.includes(estado?.fase)

export function formDoEnsaio(ensaio, categoriaWeb = 'OUTRO') {
  return {
    modo_venda: ensaio.modo_venda,
    fotos_incluidas: ensaio.fotos_incluidas == null ? '' : String(Math.trunc(ensaio.fotos_incluidas)),
    preco_pacote: textoDecimal(ensaio.preco_pacote),
    preco_foto_extra: textoDecimal(ensaio.preco_foto_extra),
    categoria_web: categoriaWeb,
  }
}

export function primeiroTipoDaCategoria(categoria) {
  return (categoriasWebPorCategoria[categoria] ?? ['OUTRO'])[0]
}

/** The `atualizar` body that writes the form's sale settings to the session. */
export function corpoVenda(form) {
  const pacote = form.modo_venda === 'pacote'
  return {
    modo_venda: form.modo_venda,
    fotos_incluidas: pacote ? lerNumero(form.fotos_incluidas) : null,
    preco_pacote: pacote ? valorDinheiro(form.preco_pacote) : null,
    preco_foto_extra: form.modo_venda === 'entrega' ? null : valorDinheiro(form.preco_foto_extra),
  }
}

const arredondar = (valor) => Math.floor(valor + 0.5)

export function percentualPublicacao(estado) {
  if (!estado || !estado.total) return 0
  if (estado.fase === 'preparando') return arredondar((estado.feitos / estado.total) * 30)
  if (estado.fase === 'enviando') return arredondar(30 + (estado.feitos / estado.total) * 65)
  return 97
}

export function textoProgresso(estado) {
  if (!estado) return 'Começando…'
  if (estado.fase === 'preparando') return `Preparando as fotos (${estado.feitos} de ${estado.total})`
  if (estado.fase === 'enviando') return `Enviando arquivos (${estado.feitos} de ${estado.total})`
  return 'Conferindo e publicando a galeria…'
}

export function rotuloPublicar({ aviso, estado }) {
  if (aviso) return 'Publicar mesmo assim'
  return estado?.fase === 'concluida' ? 'Publicar de novo' : 'Publicar'
}

/** The click-to-chat address that shares the gallery; no phone number, so the user picks the contact. */
export function enderecoCompartilhar(titulo, link, codigo) {
  let mensagem = `Olá! Suas fotos de "${titulo}" estão prontas 📸\n${link}`
  if (codigo) mensagem += `\nCódigo de acesso: ${codigo}`
  return `https://wa.me/?text=${encodeURIComponent(mensagem)}`
}
