import { ref, computed, readonly } from 'vue'
import { estudioService } from '@/services/estudio.service'
import { useAutenticacao } from './useAutenticacao'

// One shared copy of the studio profile, so a save in the settings shows in the shell's card at once.
const estudio = ref(null)
const carregado = ref(false)
const { fotografo } = useAutenticacao()

const nomeExibicao = computed(() => estudio.value?.nome_fantasia ?? fotografo.value?.nome ?? '')

// Answers whether the profile was read, so a form can refuse to save over a record it never saw.
async function carregar() {
  try {
    estudio.value = await estudioService.obter()
    return true
  } catch {
    // Secondary data: without a profile the card falls back to the photographer's name.
    estudio.value = null
    return false
  } finally {
    carregado.value = true
  }
}

async function salvar(registro) {
  const salvo = await estudioService.salvar(registro)
  estudio.value = salvo
  return salvo
}

function limpar() {
  estudio.value = null
  carregado.value = false
}

export function useEstudio() {
  return { estudio: readonly(estudio), carregado: readonly(carregado), nomeExibicao, carregar, salvar, limpar }
}
