import { chamarApi } from '@/api'

// WhatsApp messages the backend fills in from the studio's templates: { texto, url } for a record of the kind
// ('lancamentos', 'agendamentos', 'ensaios', 'orcamentos', 'contratos').
export const whatsappService = {
  mensagem: (recurso, id) => chamarApi('GET', `/whatsapp/${recurso}/${id}`),
  modelos: () => chamarApi('GET', '/whatsapp/modelos'),
  // A blank text returns the kind to its default; resolves with every template.
  salvarModelo: (tipo, texto) => chamarApi('PUT', `/whatsapp/modelos/${tipo}`, { texto: texto.trim() || null }),
}

export default whatsappService
