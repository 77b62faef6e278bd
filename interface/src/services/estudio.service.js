import { chamarApi } from '@/api'

// The studio profile is a single record: read it whole, write it whole.
export const estudioService = {
  obter: () => chamarApi('GET', '/estudio/'),
  salvar: (registro) => chamarApi('PUT', '/estudio/', registro),
}

export default estudioService
