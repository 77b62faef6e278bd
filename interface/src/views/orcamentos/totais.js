/**
 * Money of a quote as the backend, the printout and finance count it: cents, one rounding per line
 * (quantity × unit value), an option's total the sum of its lines, the deposit the percentage rounded to
 * the cent, and the balance split into instalments that add up exactly, leftover cents on the first ones.
 */
import { formatarMoeda } from '@/utils/formatar'
import { lerNumero } from '@/utils/numeros'

const centavos = (reais) => Math.round(reais * 100)

/** A line typed in the editor: an empty quantity reads 1, anything unreadable 0. Answers reais. */
export function subtotalItem(item) {
  const quantidadeTexto = String(item.quantidade ?? '').trim()
  const quantidade = quantidadeTexto === '' ? 1 : (lerNumero(quantidadeTexto) ?? 0)
  const valor = lerNumero(item.valor_unitario) ?? 0
  const produto = Math.round(Math.abs(quantidade) * centavos(Math.abs(valor)))
  const sinal = item.tipo === 'desconto' ? -1 : Math.sign(quantidade * valor) || 1
  return (sinal * produto) / 100
}

/** Every line counts, described or not. */
export function totalOpcao(opcao) {
  const soma = (opcao.itens ?? []).reduce((total, item) => total + centavos(subtotalItem(item)), 0)
  return soma / 100
}

/** Deposit and instalments, in reais, of a total for a percentage (none reads 0) and a count (none reads 1). */
export function pagamento(total, percentual, parcelas) {
  const totalCentavos = centavos(Number(total) || 0)
  const sinal = Math.round((totalCentavos * (Number(percentual) || 0)) / 100)
  const n = Math.max(1, Math.trunc(Number(parcelas) || 1))
  const saldo = totalCentavos - sinal
  const base = Math.trunc(saldo / n)
  const sobra = saldo - base * n
  const valores = Array.from({ length: n }, (_, i) => (base + (i < sobra ? 1 : 0)) / 100)
  return { sinal: sinal / 100, saldo: saldo / 100, parcelas: valores }
}

/** "3x de R$ 233,33", or "1x de R$ 233,34 e 2x de R$ 233,33"; a single instalment is the amount alone. */
export function textoParcelas(parcelas) {
  if (parcelas.length === 1) return formatarMoeda(parcelas[0])
  const grupos = []
  for (const valor of parcelas) {
    const ultimo = grupos.at(-1)
    if (ultimo && ultimo.valor === valor) ultimo.vezes += 1
    else grupos.push({ valor, vezes: 1 })
  }
  return grupos.map((g) => `${g.vezes}x de ${formatarMoeda(g.valor)}`).join(' e ')
}
