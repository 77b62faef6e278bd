import { computed, ref, shallowRef } from 'vue'
import { inicioService } from '@/services/inicio.service'
import { mensagemDeFalha } from '@/utils/mensagemDeFalha'
import { criarRespostaMaisRecente } from '@/utils/respostaMaisRecente'
import { montarPendencias } from './textosInicio'

// The start page's store, made anew for each visit. A failed load keeps the summary already shown.
export function useInicio() {
  const resumo = shallowRef(null)
  const carregando = ref(false)
  const erro = ref('')
  // A reload started later (a new sale) must not be overwritten by an older, slower answer.
  const recente = criarRespostaMaisRecente()

  async function carregar() {
    const valeAinda = recente.nova()
    carregando.value = true
    erro.value = ''
    try {
      const novo = await inicioService.resumo()
      if (valeAinda()) resumo.value = novo
    } catch (falha) {
      if (valeAinda()) erro.value = mensagemDeFalha(falha, 'Não foi possível carregar o resumo')
    } finally {
      if (valeAinda()) carregando.value = false
    }
  }

  const pendencias = computed(() => montarPendencias(resumo.value?.pendencias))

  return { resumo, carregando, erro, carregar, pendencias }
}
