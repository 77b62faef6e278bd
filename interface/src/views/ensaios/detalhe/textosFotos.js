/**
 * Texts and sets of the photos and delivery tabs, kept apart from the components so they can be checked alone.
 */
import { contagem } from '@/utils/formatar'
import { nomeArquivo } from '@/utils/nomeArquivo'

/**
 * "3 importadas de 2 pastas (DCIM/100CANON, DCIM/101CANON) · 2 já estavam no ensaio · 1 com erro (a.txt) ·
 * 1 arquivo que não é foto ignorado". The folders and the skipped files come with a folder's import.
 */
export function textoImportacao({ importadas = [], ignoradas = [], erros = [], pastas = [], nao_fotos: naoFotos = 0 }) {
  let principal = contagem(importadas.length, 'importada', 'importadas')
  if (pastas.length > 1 || (pastas.length === 1 && pastas[0] !== '.')) {
    const rotulos = pastas.map((p) => (p === '.' ? 'pasta escolhida' : p))
    const nomes = rotulos.slice(0, 3).join(', ') + (rotulos.length > 3 ? '…' : '')
    principal += ` de ${contagem(pastas.length, 'pasta', 'pastas')} (${nomes})`
  }
  const partes = [principal]
  if (ignoradas.length) partes.push(`${ignoradas.length} já estavam no ensaio`)
  if (erros.length) {
    const nomes = erros.slice(0, 3).map((e) => nomeArquivo(e.arquivo)).join(', ')
    partes.push(`${erros.length} com erro (${nomes}${erros.length > 3 ? '…' : ''})`)
  }
  if (naoFotos > 0) partes.push(contagem(naoFotos, 'arquivo que não é foto ignorado', 'arquivos que não são fotos ignorados'))
  return partes.join(' · ')
}

export function textoMarca({ processadas = [], erros = [] }) {
  const n = processadas.length
  return `Marca d'água aplicada em ${contagem(n, 'foto', 'fotos')}${erros.length ? ` · ${erros.length} com erro` : ''}`
}

export function textoRemocao(removidas) {
  return contagem(removidas, 'foto removida', 'fotos removidas')
}

export function perguntaRemocao(n, todas) {
  if (todas) return `Remover TODAS as ${n} fotos do ensaio? As miniaturas geradas são apagadas; os arquivos originais não.`
  return `Remover ${contagem(n, 'foto', 'fotos')} do ensaio? Os arquivos originais não são apagados.`
}

/** The photos the client chose or bought, counted once each (the export's client scope). */
export function conjuntoDoCliente(vendas) {
  return new Set([...(vendas?.fotos_incluidas ?? []), ...(vendas?.fotos_vendidas ?? [])].map(String))
}

/** Rounded to the nearest integer, halves up; 0 without a total. */
export function percentual(feitas, total) {
  return total > 0 ? Math.floor((feitas / total) * 100 + 0.5) : 0
}

/** The export summary's line after the check icon. */
export function textoResumoExportacao({ exportadas, jaExistiam, erros }) {
  let texto = contagem(exportadas, 'exportada', 'exportadas')
  if (jaExistiam > 0) texto += ` · ${contagem(jaExistiam, 'já estava na pasta', 'já estavam na pasta')}`
  if (erros.length > 0) texto += ` · ${erros.length} com erro (${erros[0]}${erros.length > 1 ? '…' : ''})`
  return texto
}

/**
 * Exports `ids` four at a time, one request after the other, and stops between slices when `parar()` says so.
 * `aoAvancar(feitas)` follows the progress. Resolves with the summary; a failed call rejects with the summary
 * so far in `falha.resumo`.
 */
export async function exportarEmFatias(exportar, ids, { parar = () => false, aoAvancar = () => {} } = {}) {
  const resumo = { exportadas: 0, jaExistiam: 0, erros: [] }
  for (let i = 0; i < ids.length && !parar(); i += 4) {
    try {
      const resposta = await exportar(ids.slice(i, i + 4))
      resumo.exportadas += resposta.exportadas?.length ?? 0
      resumo.jaExistiam += resposta.ja_existiam?.length ?? 0
      for (const erro of resposta.erros ?? []) resumo.erros.push(erro.erro)
    } catch (falha) {
      throw Object.assign(falha instanceof Error ? falha : new Error(String(falha)), { resumo })
    }
    aoAvancar(Math.min(ids.length, i + 4))
  }
  return resumo
}
