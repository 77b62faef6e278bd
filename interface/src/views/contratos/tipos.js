/** The contract enumerations, in display order (filter buttons and select options). */

export const statusContrato = {
  rascunho: { rotulo: 'Rascunho', tom: 'neutral' },
  enviado: { rotulo: 'Aguardando assinatura', tom: 'info' },
  assinado: { rotulo: 'Assinado', tom: 'success' },
  cancelado: { rotulo: 'Cancelado', tom: 'danger' },
}

export const meiosAssinatura = {
  papel: 'Assinou no papel',
  whatsapp: 'Aceite pelo WhatsApp',
  email: 'Aceite por e-mail',
  outro: 'Outro',
}

/** A template's name in the pickers, the default one marked. */
export const rotuloModelo = (modelo) => (modelo.padrao ? `${modelo.nome} (padrão)` : modelo.nome)
