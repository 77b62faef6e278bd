import { shallowRef } from 'vue'
import { publicacaoService } from '@/services/publicacao.service'

// The web state of every session's gallery, one map for the whole page: the sessions list and the session
// detail show the same badges. Any failure (offline, no platform) leaves no map, so no badge shows.
const situacoes = shallowRef(null)

async function carregar(forcar = false) {
  try {
    situacoes.value = await publicacaoService.situacoes(forcar)
  } catch {
    situacoes.value = null
  }
}

async function alterar(id, acao) {
  const entrada = await publicacaoService.alterarSituacao(id, acao)
  if (situacoes.value) {
    situacoes.value = { ...situacoes.value, ensaios: { ...situacoes.value.ensaios, [id]: entrada } }
  }
  return entrada
}

export function useSituacoes() {
  return { situacoes, carregar, alterar }
}
