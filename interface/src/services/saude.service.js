import { chamarApi, urlPainel } from '@/api'

// Liveness of the local backend; answers without a session.
export const saudeService = {
  verificar: () => chamarApi('GET', '/health'),
}

/** The platform the backend signs in to, without a trailing "/"; the built-in address when it cannot tell. */
export async function enderecoDaPlataforma() {
  try {
    const { plataforma_url: url } = await saudeService.verificar()
    if (typeof url === 'string' && /^https?:\/\//.test(url)) return url.replace(/\/+$/, '')
  } catch {
    // backend away: fall back
  }
  return urlPainel
}

export default saudeService
