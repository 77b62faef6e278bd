import { chamarApi } from '@/api'

// The quotes. The editor always sends the whole quote; options and lines go without ids and replace the
// stored ones in their order.
export const orcamentosService = {
  listar: () => chamarApi('GET', '/orcamentos/'),
  resumo: () => chamarApi('GET', '/orcamentos/resumo'),
  obter: (id) => chamarApi('GET', `/orcamentos/${id}`),
  criar: (corpo) => chamarApi('POST', '/orcamentos/', corpo),
  atualizar: (id, corpo) => chamarApi('PATCH', `/orcamentos/${id}`, corpo),
  duplicar: (id) => chamarApi('POST', `/orcamentos/${id}/duplicar`),
  enviar: (id) => chamarApi('POST', `/orcamentos/${id}/enviar`),
  aceitar: (id, corpo) => chamarApi('POST', `/orcamentos/${id}/aceitar`, corpo),
  recusar: (id, motivo, detalhe) => chamarApi('POST', `/orcamentos/${id}/recusar`, { motivo, detalhe }),
  reabrir: (id) => chamarApi('POST', `/orcamentos/${id}/reabrir`),
  excluir: (id) => chamarApi('DELETE', `/orcamentos/${id}`),
}

export default orcamentosService
