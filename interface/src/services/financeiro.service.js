import { chamarApi } from '@/api'

// The studio's book of receivables and payables, its report and its categories. Amounts travel in reais.
export const financeiroService = {
  listar: (ano, mes) => chamarApi('GET', `/financeiro/?ano=${ano}&mes=${mes}`),
  resumo: (ano, mes) => chamarApi('GET', `/financeiro/resumo?ano=${ano}&mes=${mes}`),
  relatorio: () => chamarApi('GET', '/financeiro/relatorio'),
  criar: (corpo) => chamarApi('POST', '/financeiro/', corpo),
  atualizar: (id, corpo) => chamarApi('PATCH', `/financeiro/${id}`, corpo),
  pagar: (id, forma, data, valor) =>
    chamarApi('POST', `/financeiro/${id}/pagar`, { forma_pagamento: forma, pago_em: data, valor }),
  reabrir: (id) => chamarApi('POST', `/financeiro/${id}/reabrir`),
  cancelar: (id) => chamarApi('POST', `/financeiro/${id}/cancelar`),
  excluir: (id) => chamarApi('DELETE', `/financeiro/${id}`),
  categorias: (incluirInativas = false) =>
    chamarApi('GET', incluirInativas ? '/financeiro/categorias?incluir_inativas=true' : '/financeiro/categorias'),
  criarCategoria: (tipo, nome) => chamarApi('POST', '/financeiro/categorias', { tipo, nome }),
  atualizarCategoria: (id, campos) => chamarApi('PATCH', `/financeiro/categorias/${id}`, campos),
}

export default financeiroService
