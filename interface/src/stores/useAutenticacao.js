import { ref, computed, readonly } from 'vue'
import { ApiError, chavesArmazenamento } from '@/api'
import { authService } from '@/services/auth.service'

// Only the token survives a restart; the profile and the login mode live in memory, so a restarted app never
// shows the "offline" mode of an earlier sign-in.
const token = ref(localStorage.getItem(chavesArmazenamento.token))
const fotografo = ref(null)
const modoLogin = ref(null)
const estaLogado = computed(() => token.value !== null)

const TENTATIVAS_PERFIL = 5
const INTERVALO_TENTATIVAS_MS = 1500

// Right after start-up the backend may still be coming up, hence the spaced retries. A 401 means the stored
// token is no longer accepted: the session ends. Failures are never shown; the shell copes with no profile.
async function carregarPerfil(tentativas = TENTATIVAS_PERFIL) {
  if (token.value === null) return
  try {
    fotografo.value = await authService.me()
  } catch (erro) {
    if (erro instanceof ApiError && erro.status === 401) {
      sair()
    } else if (tentativas > 1) {
      setTimeout(() => carregarPerfil(tentativas - 1), INTERVALO_TENTATIVAS_MS)
    }
  }
}

async function login(dados) {
  const resposta = await authService.login(dados)
  token.value = resposta.access_token
  modoLogin.value = resposta.modo
  localStorage.setItem(chavesArmazenamento.token, resposta.access_token)
  await carregarPerfil()
}

function sair() {
  token.value = null
  fotografo.value = null
  modoLogin.value = null
  localStorage.removeItem(chavesArmazenamento.token)
}

export function useAutenticacao() {
  return {
    token: readonly(token),
    fotografo: readonly(fotografo),
    modoLogin: readonly(modoLogin),
    estaLogado,
    carregarPerfil,
    login,
    sair,
  }
}
