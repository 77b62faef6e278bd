import { chamarApi } from '@/api'

// Watermark presets.
export const presetsService = {
  listar: () => chamarApi('GET', '/presets/'),
}

export default presetsService
