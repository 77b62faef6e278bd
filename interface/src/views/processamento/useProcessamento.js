/**
 * useProcessamento() — the batch screen's store, made anew for each visit: the queue, the batch settings
 * (preset and output folder remembered in local storage), and the batch itself, sent in slices of four with
 * a stop read between slices.
 */
import { computed, reactive, ref, watch } from 'vue'
import { chavesArmazenamento } from '@/api/constantes'
import { processamentoService } from '@/services/processamento.service'
import { mensagemDeFalha } from '@/utils/mensagemDeFalha'

export const TAMANHO_FATIA = 4

function lerAjustesGuardados() {
  try {
    const guardado = JSON.parse(localStorage.getItem(chavesArmazenamento.ajustesProcessamento) ?? 'null')
    return {
      presetId: guardado?.presetId ?? null,
      pastaSaida: typeof guardado?.pastaSaida === 'string' ? guardado.pastaSaida : '',
      // "Remover localização" is on until the photographer turns it off.
      removerLocalizacao: guardado?.removerLocalizacao !== false,
    }
  } catch {
    return { presetId: null, pastaSaida: '', removerLocalizacao: true }
  }
}

function guardarAjustes({ presetId, pastaSaida, removerLocalizacao }) {
  try {
    localStorage.setItem(
      chavesArmazenamento.ajustesProcessamento,
      JSON.stringify({ presetId, pastaSaida, removerLocalizacao }),
    )
  } catch {
    // Remembering is a convenience; a full or blocked storage changes nothing else.
  }
}

// A fault that would fail every slice the same way: the backend unreachable (no HTTP status) or refusing the
// call itself (a 4xx such as an unknown preset or an output folder it cannot write). Going on would only
// repeat it for every slice, so the batch stops.
function falhaDoLote(falha) {
  const status = falha?.status
  return typeof status !== 'number' || (status >= 400 && status < 500)
}

export function useProcessamento(servico = processamentoService) {
  const fila = ref([])
  const ignorados = ref(0)
  const listando = ref(false)
  const erro = ref('')
  // `precoInvalido`: the price typed cannot be read; the batch waits for it rather than dropping it.
  const ajustes = reactive({ ...lerAjustesGuardados(), ensaioId: null, preco: null, precoInvalido: false })
  const rodando = ref(false)
  const cancelar = ref(false)
  const progresso = reactive({ feitos: 0, total: 0 })
  const resultado = ref(null)
  const atual = ref(null)

  watch(() => [ajustes.presetId, ajustes.pastaSaida, ajustes.removerLocalizacao], () => guardarAjustes(ajustes))

  const pendentes = computed(() => fila.value.filter((item) => item.status === 'aguardando'))
  const totais = computed(() => {
    const t = { fila: fila.value.length, pendentes: pendentes.value.length, prontas: 0, erros: 0, raw: 0, bytes: 0 }
    for (const item of fila.value) {
      if (item.status === 'pronta') t.prontas += 1
      else if (item.status === 'erro') t.erros += 1
      if (item.raw) t.raw += 1
      t.bytes += item.tamanho ?? 0
    }
    return t
  })
  const podeProcessar = computed(
    () =>
      !rodando.value &&
      pendentes.value.length > 0 &&
      ajustes.presetId !== null &&
      ajustes.presetId !== undefined &&
      !ajustes.precoInvalido &&
      String(ajustes.pastaSaida ?? '').trim() !== '',
  )

  async function adicionar(origem) {
    listando.value = true
    erro.value = ''
    try {
      const resposta = await servico.listarArquivos(origem)
      const naFila = new Set(fila.value.map((i) => i.caminho))
      let adicionados = 0
      for (const arquivo of resposta?.arquivos ?? []) {
        if (naFila.has(arquivo.caminho)) continue
        naFila.add(arquivo.caminho)
        fila.value.push({ ...arquivo, status: 'aguardando', erro: null, arquivo_tratado: null })
        adicionados += 1
      }
      ignorados.value = resposta?.ignorados ?? 0
      return adicionados
    } catch (falha) {
      erro.value = mensagemDeFalha(falha, 'Não foi possível ler os arquivos')
      return 0
    } finally {
      listando.value = false
    }
  }

  function remover(caminho) {
    if (rodando.value) return
    fila.value = fila.value.filter((i) => i.caminho !== caminho)
  }

  function limparProntas() {
    if (rodando.value) return
    fila.value = fila.value.filter((i) => i.status !== 'pronta')
  }

  function limpar() {
    if (rodando.value) return
    fila.value = []
    ignorados.value = 0
    resultado.value = null
  }

  function repetirErros() {
    if (rodando.value) return
    for (const i of fila.value) {
      if (i.status !== 'erro') continue
      i.status = 'aguardando'
      i.erro = null
    }
    resultado.value = null
  }

  function pedirCancelamento() {
    if (rodando.value) cancelar.value = true
  }

  async function processar() {
    if (!podeProcessar.value) return
    const config = { ...ajustes }
    const caminhos = pendentes.value.map((i) => i.caminho)
    // The queue cannot be emptied or cut while the batch runs, so these items stay the queue's own.
    const itens = new Map(fila.value.map((i) => [i.caminho, i]))
    const item = (caminho) => itens.get(caminho)
    rodando.value = true
    cancelar.value = false
    erro.value = ''
    resultado.value = null
    progresso.feitos = 0
    progresso.total = caminhos.length
    const inicio = Date.now()
    let prontas = 0
    let erros = 0
    // The session's price per photo, when the batch changed it: { anterior, atual } from the first slice.
    let precoEnsaio = null
    try {
      for (let pos = 0; pos < caminhos.length && !cancelar.value; pos += TAMANHO_FATIA) {
        const fatia = caminhos.slice(pos, pos + TAMANHO_FATIA)
        for (const caminho of fatia) item(caminho).status = 'processando'
        atual.value = item(fatia[0]).nome
        try {
          const resposta = await servico.processar({
            arquivos: fatia,
            pasta_saida: String(config.pastaSaida).trim(),
            preset_id: config.presetId,
            ensaio_id: config.ensaioId,
            preco: config.preco,
            remover_localizacao: config.removerLocalizacao !== false,
          })
          if (resposta?.preco_ensaio && !precoEnsaio) precoEnsaio = resposta.preco_ensaio
          for (const p of resposta?.processadas ?? []) {
            const i = item(p.arquivo_original)
            if (!i) continue
            i.status = 'pronta'
            i.arquivo_tratado = p.arquivo_tratado
          }
          for (const e of resposta?.erros ?? []) {
            const i = item(e.arquivo)
            if (!i) continue
            i.status = 'erro'
            i.erro = e.erro
          }
          prontas += resposta?.processadas?.length ?? 0
          erros += resposta?.erros?.length ?? 0
        } catch (falha) {
          const mensagem = mensagemDeFalha(falha, 'Falha ao processar')
          erro.value = mensagem
          if (falhaDoLote(falha)) {
            // The slice and the unsent files wait again; nothing was processed by this call.
            for (const caminho of fatia) item(caminho).status = 'aguardando'
            cancelar.value = true
            break
          }
          for (const caminho of fatia) Object.assign(item(caminho), { status: 'erro', erro: mensagem })
          erros += fatia.length
        }
        progresso.feitos = Math.min(pos + fatia.length, caminhos.length)
      }
    } finally {
      atual.value = null
      rodando.value = false
      resultado.value = { prontas, erros, cancelado: cancelar.value, duracaoMs: Date.now() - inicio, precoEnsaio }
    }
  }

  return {
    fila,
    ignorados,
    listando,
    erro,
    ajustes,
    rodando,
    cancelar,
    progresso,
    resultado,
    atual,
    pendentes,
    totais,
    podeProcessar,
    adicionar,
    remover,
    limparProntas,
    limpar,
    repetirErros,
    processar,
    pedirCancelamento,
  }
}
