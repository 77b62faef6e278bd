import { chamarApi } from '@/api'

// Sign-in against the local backend, which checks the password with the online platform (or, offline, with
// the hash it keeps from the last online sign-in).
export const authService = {
  login: (dados) => chamarApi('POST', '/auth/login', dados),
  me: () => chamarApi('GET', '/auth/me'),
}

export default authService
