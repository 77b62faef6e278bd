import { computed, reactive } from 'vue'
import { publicacaoService } from '@/services/publicacao.service'
import { emAndamento } from '@/views/ensaios/detalhe/publicacao'

// Work that closing the window would cut: imports (a request the page waits for) and publications (which run
// in the backend, followed here until they end, whether or not their dialog stays open). While any runs, the
// page's before-unload check makes the host ask before the window closes.
const trabalhos = reactive(new Set())
const seguidas = new Map()  // session id → timer following its publication
const INTERVALO_MS = 2000
let instalado = false

function instalar() {
  if (instalado || typeof window === 'undefined') return
  instalado = true
  window.addEventListener('beforeunload', (evento) => {
    if (trabalhos.size === 0) return
    evento.preventDefault()
    evento.returnValue = ''
  })
}

export function comecarTrabalho(chave) {
  instalar()
  trabalhos.add(chave)
}

export function terminarTrabalho(chave) {
  trabalhos.delete(chave)
}

/** Follows a session's publication until it leaves its running phases. */
export function seguirPublicacao(ensaioId) {
  const chave = `publicacao:${ensaioId}`
  comecarTrabalho(chave)
  if (seguidas.has(ensaioId)) return
  const timer = setInterval(async () => {
    try {
      const estado = await publicacaoService.estado(ensaioId)
      if (emAndamento(estado)) return
    } catch {
      return  // the next tick asks again
    }
    clearInterval(timer)
    seguidas.delete(ensaioId)
    terminarTrabalho(chave)
  }, INTERVALO_MS)
  seguidas.set(ensaioId, timer)
}

export function useTrabalhosEmCurso() {
  return { emCurso: computed(() => trabalhos.size > 0) }
}
