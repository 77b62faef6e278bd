import { ref, shallowRef } from 'vue'
import { agendamentosService } from '@/services/agendamentos.service'
import { mensagemDeFalha } from '@/utils/mensagemDeFalha'
import { criarRespostaMaisRecente } from '@/utils/respostaMaisRecente'
import { paraDataHoraLocal } from './datas'

// The store behind the agenda screen, made anew for each visit. Changes go to the backend first and are
// followed by a reload of the last range; their failures are thrown to the screen, which shows them.
export function useAgenda() {
  const agendamentos = shallowRef([])
  const resumo = ref(null)
  const carregando = ref(false)
  const erro = ref('')
  let ultimo = null
  // Moving quickly between periods must not let an older, slower answer replace the newer period.
  const recente = criarRespostaMaisRecente()

  async function carregar(de, ate) {
    ultimo = { de, ate }
    const valeAinda = recente.nova()
    carregando.value = true
    erro.value = ''
    try {
      const [lista, novoResumo] = await Promise.all([
        agendamentosService.listar(paraDataHoraLocal(de), paraDataHoraLocal(ate)),
        agendamentosService.resumo(paraDataHoraLocal(new Date())),
      ])
      if (!valeAinda()) return
      agendamentos.value = lista
      resumo.value = novoResumo
    } catch (falha) {
      if (valeAinda()) erro.value = mensagemDeFalha(falha, 'Não foi possível carregar a agenda')
    } finally {
      if (valeAinda()) carregando.value = false
    }
  }

  async function recarregar() {
    if (ultimo) await carregar(ultimo.de, ultimo.ate)
  }

  async function salvar(corpo, id = null) {
    const resposta =
      id !== null && id !== undefined ? await agendamentosService.atualizar(id, corpo) : await agendamentosService.criar(corpo)
    await recarregar()
    return resposta
  }

  async function mudarStatus(id, novoStatus) {
    await agendamentosService.atualizar(id, { status: novoStatus })
    await recarregar()
  }

  async function realizar(id, criarEnsaio) {
    const resposta = await agendamentosService.realizar(id, criarEnsaio)
    await recarregar()
    return resposta
  }

  async function excluir(id) {
    await agendamentosService.excluir(id)
    await recarregar()
  }

  return { agendamentos, resumo, carregando, erro, carregar, recarregar, salvar, mudarStatus, realizar, excluir }
}
