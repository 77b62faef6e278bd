import { chamarApi } from '@/api'

// Liveness of the local backend; answers without a session.
export const saudeService = {
  verificar: () => chamarApi('GET', '/health'),
}

export default saudeService
