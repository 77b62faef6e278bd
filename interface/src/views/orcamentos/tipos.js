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

/** What accepting the quote created, as the accepted quote records it. */
export function mensagemAceite({ ensaio_id: ensaio, agendamento_id: agendamento } = {}) {
  if (ensaio && agendamento) return 'Ensaio e agendamento foram criados.'
  if (ensaio) return 'O ensaio foi criado. Nenhum compromisso foi agendado.'
  if (agendamento) return 'O agendamento foi criado.'
  return 'Nada foi criado na agenda nem nos ensaios.'
}
