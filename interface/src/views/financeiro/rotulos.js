/** The finance vocabulary: statuses as shown, their badge tones, and payment methods (in display order). */

export const statusLancamento = {
  pendente: 'Pendente',
  atrasado: 'Atrasado',
  pago: 'Pago',
  cancelado: 'Cancelado',
}

export const tonsStatusLancamento = {
  pendente: 'warning',
  pago: 'success',
  cancelado: 'neutral',
  atrasado: 'danger',
}

export const formasPagamento = {
  pix: 'Pix',
  dinheiro: 'Dinheiro',
  cartao: 'Cartão',
  transferencia: 'Transferência',
  outro: 'Outro',
}

export const opcoesFormaPagamento = Object.entries(formasPagamento).map(([valor, rotulo]) => ({ valor, rotulo }))
