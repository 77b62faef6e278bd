import { chamarApi } from '@/api'

// Watermark presets.
export const presetsService = {
  listar: () => chamarApi('GET', '/presets/'),
  criar: (corpo) => chamarApi('POST', '/presets/', corpo),
  atualizar: (id, corpo) => chamarApi('PATCH', `/presets/${id}`, corpo),
  excluir: (id) => chamarApi('DELETE', `/presets/${id}`),
}

export default presetsService
