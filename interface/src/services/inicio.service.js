import { chamarApi } from '@/api'

// The start page's summary: every figure of the page in one call.
export const inicioService = {
  resumo: () => chamarApi('GET', '/inicio/resumo'),
}

export default inicioService
