import { contagem } from '@/utils/formatar'

/** The expiry note of a sent quote: "vence hoje", "vence em 1 dia", "vence em {n} dias". */
export function notaValidade(validoAte, agora = new Date()) {
  const [ano, mes, dia] = String(validoAte).split('-').map(Number)
  const dias = Math.ceil((new Date(ano, mes - 1, dia).getTime() - agora.getTime()) / 86_400_000)
  if (dias <= 0) return 'vence hoje'
  return `vence em ${contagem(dias, 'dia', 'dias')}`
}
