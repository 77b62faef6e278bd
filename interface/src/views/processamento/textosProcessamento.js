// The batch screen's texts and figures that depend on counts and times.
import { contagem, formatarMoeda } from '@/utils/formatar'

export const STATUS_FILA = {
  aguardando: { rotulo: 'Na fila', tom: 'neutral' },
  processando: { rotulo: 'Processando', tom: 'wine' },
  pronta: { rotulo: 'Pronta', tom: 'success' },
  erro: { rotulo: 'Erro', tom: 'danger' },
}

export const EXTENSOES_FOTOS = [
  'jpg', 'jpeg', 'png', 'tif', 'tiff', 'webp', 'cr2', 'cr3', 'nef', 'nrw', 'arw',
  'sr2', 'raf', 'orf', 'rw2', 'dng', 'pef', 'srw', 'x3f', 'heic', 'heif',
]

/** "Preço por foto do ensaio: R$ 20,00 → R$ 25,00" (or "sem preço → R$ 25,00"). */
export function textoPrecoEnsaio(precoEnsaio) {
  if (!precoEnsaio) return ''
  const valor = (v) => (v === null || v === undefined ? 'sem preço' : formatarMoeda(v))
  return `Preço por foto do ensaio: ${valor(precoEnsaio.anterior)} → ${valor(precoEnsaio.atual)}`
}

export function textoAdicao(adicionados, ignorados, pasta) {
  let texto = contagem(adicionados, 'arquivo adicionado', 'arquivos adicionados')
  if (pasta && ignorados > 0) texto += ` · ${contagem(ignorados, 'ignorado (não são imagem)', 'ignorados (não são imagem)')}`
  return texto
}

// Halves round up.
export function percentual(feitos, total) {
  return total ? Math.floor((feitos / total) * 100 + 0.5) : 0
}

export function textoDuracao(ms) {
  const s = Math.round(ms / 1000)
  return s < 60 ? `${s}s` : `${Math.floor(s / 60)}min ${s % 60}s`
}

export function tituloResultado({ prontas, erros, cancelado }) {
  let titulo = `${cancelado ? 'Lote interrompido' : 'Lote concluído'} — ${contagem(prontas, 'pronta', 'prontas')}`
  if (erros > 0) titulo += `, ${erros} com erro`
  return titulo
}

export function textoBotaoProcessar(pendentes) {
  return pendentes ? `Processar ${contagem(pendentes, 'foto', 'fotos')}` : 'Processar'
}

// The proposed output folder beside the photos, with the chosen path's own separator.
export function pastaSaidaProposta(pasta) {
  const separador = pasta.includes('\\') ? '\\' : '/'
  return `${pasta}${separador}Estudix`
}
