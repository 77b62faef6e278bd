import { chamarApi } from '@/api'

// Online orders. The backend pulls new and changed orders from the platform when asked to synchronise.
// Amounts of orders and summaries are integer cents.
export const pedidosService = {
  sincronizar: () => chamarApi('POST', '/pedidos/sincronizar'),
  listar: (filtros = {}) => {
    const consulta = new URLSearchParams()
    for (const [chave, campo] of [['de', 'de'], ['ate', 'ate'], ['ensaioId', 'ensaio_id']]) {
      const valor = filtros[chave]
      if (valor !== undefined && valor !== null && String(valor) !== '') consulta.append(campo, String(valor))
    }
    const texto = consulta.toString()
    return chamarApi('GET', texto ? `/pedidos/?${texto}` : '/pedidos/')
  },
  resumo: (ano, mes) => chamarApi('GET', `/pedidos/resumo?ano=${ano}&mes=${mes}`),
  doEnsaio: (id) => chamarApi('GET', `/pedidos/ensaio/${id}`),
}

export default pedidosService
