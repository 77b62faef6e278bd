import { computed, ref, shallowRef } from 'vue'
import { clientesService } from '@/services/clientes.service'
import { calcularTotais } from './listaClientes'
import { useOperacao } from '@/utils/useOperacao'
import { criarRespostaMaisRecente } from '@/utils/respostaMaisRecente'

const mensagemFalhaCarga = 'Não foi possível carregar os clientes'

// The store behind the clients screen, made anew for each visit. Every change goes to the backend first and
// the page shows only what the backend then returns. Failures of changes are thrown to the caller, which
// knows where to show them (the dialog or the floating alert).
export function useClientes() {
  // The list is replaced on every load, never changed in place, so its records need no deep reactivity.
  const clientes = shallowRef([])
  const selecionado = ref(null)
  const { ocupado: carregando, erro, executar: executarCarga } = useOperacao(mensagemFalhaCarga)
  const carregandoDetalhe = ref(false)
  const totais = computed(() => calcularTotais(clientes.value))

  // Reloading after quick successive actions, or choosing clients quickly, must not let an older, slower
  // answer replace the newer one.
  const listaRecente = criarRespostaMaisRecente()
  const selecaoRecente = criarRespostaMaisRecente()

  async function carregar() {
    await executarCarga(async () => {
      const valeAinda = listaRecente.nova()
      const lista = await clientesService.listar('', true)
      if (valeAinda()) clientes.value = lista
    })
  }

  async function selecionar(id) {
    const valeAinda = selecaoRecente.nova()
    carregandoDetalhe.value = true
    try {
      const cliente = await clientesService.obter(id)
      if (valeAinda()) selecionado.value = cliente
    } catch {
      // A client that cannot be read (deleted elsewhere, backend away) simply stops being selected.
      if (valeAinda()) selecionado.value = null
    } finally {
      if (valeAinda()) carregandoDetalhe.value = false
    }
  }

  async function recarregarSelecionado() {
    if (selecionado.value) await selecionar(selecionado.value.id)
  }

  async function recarregar() {
    await Promise.all([carregar(), recarregarSelecionado()])
  }

  async function criar(corpo) {
    const criado = await clientesService.criar(corpo)
    await carregar()
    await selecionar(criado.id)
    return criado
  }

  async function atualizar(id, corpo) {
    await clientesService.atualizar(id, corpo)
    await recarregar()
  }

  async function excluir(id) {
    await clientesService.excluir(id)
    if (selecionado.value && String(selecionado.value.id) === String(id)) {
      selecaoRecente.descartar()
      selecionado.value = null
    }
    await carregar()
  }

  async function salvarEndereco(clienteId, corpo, enderecoId = null) {
    if (enderecoId !== null && enderecoId !== undefined) {
      await clientesService.atualizarEndereco(clienteId, enderecoId, corpo)
    } else {
      await clientesService.criarEndereco(clienteId, corpo)
    }
    await recarregarSelecionado()
  }

  async function excluirEndereco(clienteId, enderecoId) {
    await clientesService.excluirEndereco(clienteId, enderecoId)
    await recarregarSelecionado()
  }

  return {
    clientes,
    selecionado,
    carregando,
    carregandoDetalhe,
    erro,
    totais,
    carregar,
    selecionar,
    recarregar,
    criar,
    atualizar,
    excluir,
    salvarEndereco,
    excluirEndereco,
  }
}
