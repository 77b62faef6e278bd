import { chamarApi } from '@/api'

// Pix charges made by the backend: each { rotulo, valor, vencimento, txid, codigo, qr } (qr a PNG data: address).
export const pixService = {
  lancamento: (id) => chamarApi('GET', `/pix/lancamentos/${id}`),
  orcamento: (id) => chamarApi('GET', `/pix/orcamentos/${id}`).then((r) => r.cobrancas),
  contrato: (id) => chamarApi('GET', `/pix/contratos/${id}`).then((r) => r.cobrancas),
}

export default pixService
