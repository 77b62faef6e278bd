import { chamarApi } from '@/api'

// The contracts, and the templates and variables their texts are generated from.
export const contratosService = {
  listar: () => chamarApi('GET', '/contratos/'),
  resumo: () => chamarApi('GET', '/contratos/resumo'),
  obter: (id) => chamarApi('GET', `/contratos/${id}`),
  criar: (corpo) => chamarApi('POST', '/contratos/', corpo),
  criarDeOrcamento: (orcamentoId, modeloId) =>
    chamarApi('POST', `/contratos/de-orcamento/${orcamentoId}`, { modelo_id: modeloId ?? null }),
  atualizar: (id, corpo) => chamarApi('PATCH', `/contratos/${id}`, corpo),
  renderizar: (id, modeloId) => chamarApi('POST', `/contratos/${id}/renderizar`, { modelo_id: modeloId ?? null }),
  enviar: (id) => chamarApi('POST', `/contratos/${id}/enviar`),
  assinar: (id, assinadoPor, meio, assinadoEm) =>
    chamarApi('POST', `/contratos/${id}/assinar`, { assinado_por: assinadoPor, meio, assinado_em: assinadoEm }),
  cancelar: (id) => chamarApi('POST', `/contratos/${id}/cancelar`),
  excluir: (id) => chamarApi('DELETE', `/contratos/${id}`),

  variaveis: () => chamarApi('GET', '/contratos/variaveis'),
  listarModelos: () => chamarApi('GET', '/contratos/modelos'),
  criarModelo: (corpo) => chamarApi('POST', '/contratos/modelos', corpo),
  atualizarModelo: (id, campos) => chamarApi('PATCH', `/contratos/modelos/${id}`, campos),
  excluirModelo: (id) => chamarApi('DELETE', `/contratos/modelos/${id}`),
}

export default contratosService
