import { ref, computed, readonly } from 'vue'
import { pedidosService } from '@/services/pedidos.service'

// New online sales, pulled at sign-in and every 5 minutes. `versao` tells the screens that show orders to
// reload; `aviso` is the batch the sales toast is showing.
const INTERVALO_MS = 300_000

const sincronizadoEm = ref(null)
const sincronizando = ref(false)
const online = ref(true)
const naoVistas = ref([])
const aviso = ref(null)
const versao = ref(0)
// Quotes accepted and contracts signed online, brought by the same sync: each { tipo, documento_id, numero,
// nome, mensagem }. `avisoDocumento` is the one the toast shows.
const documentosNaoVistos = ref([])
const avisoDocumento = ref(null)
const qtdNaoVistas = computed(() => naoVistas.value.length + documentosNaoVistos.value.length)

let repeticao = null
// Bumped by `parar`: a reply that arrives after a sign-out belongs to the previous session and is dropped,
// so one photographer's sales never surface for the next one.
let sessao = 0

function aplicarResposta(resposta) {
  online.value = resposta.online === true
  if (resposta.sincronizado_em != null) sincronizadoEm.value = resposta.sincronizado_em
  const novos = Array.isArray(resposta.novos) ? resposta.novos : []
  if (novos.length > 0) {
    naoVistas.value = [...novos, ...naoVistas.value]
    aviso.value = novos
  }
  const documentos = Array.isArray(resposta.documentos) ? resposta.documentos : []
  if (documentos.length > 0) {
    documentosNaoVistos.value = [...documentos, ...documentosNaoVistos.value]
    avisoDocumento.value = documentos[documentos.length - 1]
  }
  if (novos.length > 0 || Number(resposta.atualizados) > 0 || documentos.length > 0) versao.value += 1
}

async function sincronizar() {
  if (sincronizando.value) return
  const sessaoDaChamada = sessao
  sincronizando.value = true
  try {
    const resposta = await pedidosService.sincronizar()
    if (sessaoDaChamada === sessao) aplicarResposta(resposta ?? {})
  } catch {
    // Offline or the backend refused: only the status changes; the next tick tries again.
    if (sessaoDaChamada === sessao) online.value = false
  } finally {
    if (sessaoDaChamada === sessao) sincronizando.value = false
  }
}

function parar() {
  clearInterval(repeticao)
  repeticao = null
  sessao += 1
  sincronizando.value = false
  naoVistas.value = []
  aviso.value = null
  documentosNaoVistos.value = []
  avisoDocumento.value = null
}

function iniciar() {
  parar()
  sincronizar()
  repeticao = setInterval(sincronizar, INTERVALO_MS)
}

function marcarVistas() {
  naoVistas.value = []
  documentosNaoVistos.value = []
}

function fecharAvisoDocumento() {
  avisoDocumento.value = null
}

function fecharAviso() {
  aviso.value = null
}

export function useSincronizacaoPedidos() {
  return {
    sincronizadoEm: readonly(sincronizadoEm),
    sincronizando: readonly(sincronizando),
    online: readonly(online),
    naoVistas: readonly(naoVistas),
    qtdNaoVistas,
    documentosNaoVistos: readonly(documentosNaoVistos),
    avisoDocumento: readonly(avisoDocumento),
    fecharAvisoDocumento,
    aviso: readonly(aviso),
    versao: readonly(versao),
    sincronizar,
    iniciar,
    parar,
    marcarVistas,
    fecharAviso,
  }
}
