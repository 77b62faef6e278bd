/** The quote enumerations, in display order (filter buttons and select options). */

export const statusOrcamento = {
  rascunho: { rotulo: 'Rascunho', tom: 'neutral' },
  enviado: { rotulo: 'Enviado', tom: 'info' },
  aceito: { rotulo: 'Aceito', tom: 'success' },
  recusado: { rotulo: 'Recusado', tom: 'danger' },
  expirado: { rotulo: 'Expirado', tom: 'warning' },
}

export const motivosRecusa = {
  preco: 'Preço',
  data: 'Data indisponível',
  outro_fotografo: 'Fechou com outro fotógrafo',
  desistiu: 'Desistiu do trabalho',
  outro: 'Outro',
}

export const tiposItem = {
  pacote: 'Pacote',
  adicional: 'Adicional',
  desconto: 'Desconto',
}
