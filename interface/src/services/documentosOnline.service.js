import { chamarApi } from '@/api'

// A sent quote or contract published on the platform for the client to answer from a link.
// `tipo` is 'orcamento' or 'contrato'; each answer is { publicacao, evidencia }.
export const documentosOnlineService = {
  obter: (tipo, id) => chamarApi('GET', `/documentos-online/${tipo}/${id}`),
  publicar: (tipo, id) => chamarApi('POST', `/documentos-online/${tipo}/${id}/publicar`),
  retirar: (tipo, id) => chamarApi('POST', `/documentos-online/${tipo}/${id}/retirar`),
}

export default documentosOnlineService
