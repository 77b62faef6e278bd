import { chamarApi } from '@/api'

// Online orders. The backend pulls new and changed orders from the platform when asked to synchronise.
export const pedidosService = {
  sincronizar: () => chamarApi('POST', '/pedidos/sincronizar'),
}

export default pedidosService
