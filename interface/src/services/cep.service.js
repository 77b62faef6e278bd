import { chamarApi } from '@/api'

// Postal-code lookup through the backend, which keeps the answers it already found.
export const cepService = {
  buscar: (cep) => chamarApi('GET', `/cep/${String(cep ?? '').replace(/\D/g, '')}`),
}

export default cepService
