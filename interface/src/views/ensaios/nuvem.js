// The rules of the sessions from another computer that do not need the screen: the size text, the import's
// progress text and percent, and the banner's title.
import { contagem } from '@/utils/formatar'

const GB = 1024 ** 3

const arredondar = (valor) => Math.floor(valor + 0.5)

export function textoTamanho(bytes) {
  if (bytes >= GB) return `${(Math.round((bytes / GB) * 10) / 10).toFixed(1).replace('.', ',')} GB`
  return `${Math.max(1, Math.round(bytes / 1024 ** 2))} MB`
}

export const importacaoAtiva = (estado) => estado?.fase === 'baixando' || estado?.fase === 'miniaturas'

export function percentualImportacao(estado) {
  if (!estado || !estado.total) return 0
  if (estado.fase === 'baixando') return arredondar((estado.feitos / estado.total) * 90)
  if (estado.fase === 'miniaturas') return arredondar(90 + (estado.feitos / estado.total) * 10)
  return 0
}

export function textoImportacao(estado) {
  if (estado?.fase === 'miniaturas') return `Preparando as miniaturas (${estado.feitos} de ${estado.total})`
  return `Baixando as fotos (${estado?.feitos ?? 0} de ${estado?.total ?? 0})`
}

export function tituloBanner(n) {
  return `${contagem(n, 'ensaio seu está', 'ensaios seus estão')} em outro computador`
}
