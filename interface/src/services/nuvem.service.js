import { chamarApi } from '@/api'

// Sessions published with the same account from other computers.
export const nuvemService = {
  listar: () => chamarApi('GET', '/nuvem/ensaios'),
  importacao: (id) => chamarApi('GET', `/nuvem/ensaios/${id}/importacao`),
  importar: (id) => chamarApi('POST', `/nuvem/ensaios/${id}/importacao`),
  aviso: (id) => chamarApi('GET', `/nuvem/ensaios/${id}/aviso`),
}

export default nuvemService
