/**
 * The sales screen's rules on the page: the month's date bounds, the filters, the sync text, and the order
 * dialog's fee and chat link. Amounts are integer cents.
 */

const doisDigitos = (n) => String(n).padStart(2, '0')

/** First and last local day of the month, as `YYYY-MM-DD`. */
export function limitesDoMes({ ano, mes }) {
  const ultimo = new Date(ano, mes, 0).getDate()
  const prefixo = `${ano}-${doisDigitos(mes)}`
  return { de: `${prefixo}-01`, ate: `${prefixo}-${doisDigitos(ultimo)}` }
}

/** Orders of the chosen status (null for all) whose number, buyer, e-mail or session contains the search. */
export function filtrarPedidos(pedidos, { status, busca }) {
  const termo = (busca ?? '').trim().toLowerCase()
  return pedidos.filter((p) => {
    if (status && p.status !== status) return false
    if (!termo) return true
    return [p.numero, p.comprador_nome, p.comprador_email, p.ensaio_titulo].some((campo) =>
      String(campo ?? '').toLowerCase().includes(termo),
    )
  })
}

/** The header's sync text, worked out when the sync time or the online flag changes. */
export function textoSincronizacao({ online, sincronizadoEm }, agora = Date.now()) {
  if (!online) return 'sem conexão com a plataforma'
  if (!sincronizadoEm) return 'ainda não sincronizou'
  const minutos = Math.round((agora - new Date(sincronizadoEm).getTime()) / 60_000)
  return minutos < 1 ? 'sincronizado agora' : `sincronizado há ${minutos} min`
}

/** What the payment cost the studio: shown only when above 0. */
export function taxaDoPagamento(p) {
  return (p.subtotal ?? 0) - (p.desconto ?? 0) - (p.comissao ?? 0) - (p.repasse ?? 0)
}

// The platform's refund codes, as the photographer reads them.
const MOTIVOS_ESTORNO = {
  selecao_ja_feita: 'O pagamento chegou depois que outro comprador ficou com a seleção da galeria: a vitrine devolveu o valor.',
}

/** Why a refunded order was refunded (null for a paid order): the platform's reason, or who refunds without one. */
export function motivoDoEstorno(p) {
  if (p?.status !== 'estornado') return null
  if (!p.motivo_estorno) return 'Estorno feito pelo painel da vitrine ou pelo meio de pagamento.'
  return MOTIVOS_ESTORNO[p.motivo_estorno] ?? `Estorno feito pela vitrine (motivo: ${p.motivo_estorno}).`
}

/** The chat link to the buyer's phone (Brazil's code 55 and the digits), or null without digits. */
export function linkConversa(telefone) {
  const digitos = String(telefone ?? '').replace(/\D/g, '')
  return digitos ? `https://wa.me/55${digitos}` : null
}

const DIA_HORA = new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: '2-digit', hour: '2-digit', minute: '2-digit' })
const DATA_HORA = new Intl.DateTimeFormat('pt-BR', {
  day: '2-digit',
  month: '2-digit',
  year: 'numeric',
  hour: '2-digit',
  minute: '2-digit',
})

/** "05/03, 14:30" (the table) or "05/03/2024, 14:30" (the dialog); "—" without a moment. */
export function quandoPago(texto, { comAno = false } = {}) {
  if (!texto) return '—'
  return (comAno ? DATA_HORA : DIA_HORA).format(new Date(texto))
}
