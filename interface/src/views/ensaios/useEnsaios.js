import { shallowRef } from 'vue'
import { ensaiosService } from '@/services/ensaios.service'
import { useOperacao } from '@/utils/useOperacao'

// The sessions screen's store, made anew for each visit: the list and the summary, loaded together.
export function useEnsaios() {
  const ensaios = shallowRef([])
  const resumo = shallowRef(null)
  const { ocupado: carregando, erro, executar } = useOperacao('Não foi possível carregar os ensaios')

  async function carregar() {
    await executar(async () => {
      const [lista, soma] = await Promise.all([ensaiosService.listar(), ensaiosService.resumo()])
      ensaios.value = lista
      resumo.value = soma
    })
  }

  const depois = (operacao) => async (...argumentos) => {
    const resultado = await operacao(...argumentos)
    await carregar()
    return resultado
  }

  return {
    ensaios,
    resumo,
    carregando,
    erro,
    carregar,
    criar: depois(ensaiosService.criar),
    atualizar: depois(ensaiosService.atualizar),
    excluir: depois(ensaiosService.excluir),
  }
}
