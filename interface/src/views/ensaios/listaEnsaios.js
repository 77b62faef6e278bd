/**
 * The sessions list's page-side rules: filtering, the price line of a card and the web-state badges.
 */
import { contagem, formatarMoeda } from '@/utils/formatar'

export const POR_PAGINA = 12

/** Archived sessions only with the toggle; then category, card filter and search, in turn. */
export function filtrarEnsaios(ensaios, { arquivados = false, categoria = null, statusFiltro = null, busca = '' } = {}) {
  const termo = String(busca ?? '').trim().toLowerCase()
  return ensaios.filter(
    (e) =>
      (arquivados || e.status !== 'arquivado') &&
      (!categoria || e.categoria === categoria) &&
      (!statusFiltro || statusFiltro.includes(e.status)) &&
      (!termo ||
        String(e.titulo ?? '').toLowerCase().includes(termo) ||
        String(e.cliente_nome ?? '').toLowerCase().includes(termo)),
  )
}

/** A card filter clicked again (same statuses, same order) clears; any other replaces. */
export function alternarFiltro(atual, clicado) {
  const igual = atual && atual.length === clicado.length && atual.every((s, i) => s === clicado[i])
  return igual ? null : clicado
}

export function linhaPreco(ensaio) {
  if (ensaio.modo_venda === 'pacote') {
    const partes = []
    if (ensaio.fotos_incluidas != null) partes.push(`${ensaio.fotos_incluidas} fotos`)
    if (ensaio.preco_pacote != null) partes.push(formatarMoeda(ensaio.preco_pacote))
    if (ensaio.preco_foto_extra != null) partes.push(`extra ${formatarMoeda(ensaio.preco_foto_extra)}`)
    return partes.length ? partes.join(' · ') : 'Pacote'
  }
  if (ensaio.modo_venda === 'avulso') {
    return ensaio.preco_foto_extra != null ? `${formatarMoeda(ensaio.preco_foto_extra)} por foto` : 'Venda avulsa'
  }
  // The mode's name is on the line above: say what it means instead of repeating it.
  return 'Sem venda: fotos prontas pra baixar'
}

const DIA_MS = 86_400_000
const FORMATO_DATA = new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: '2-digit', year: 'numeric' })

/** The web-state badges of a session ({ texto, tom, dica }), in display order. */
export function selosWeb(ensaio, situacoes, agora = Date.now()) {
  if (!situacoes || situacoes.online === false) return []
  const entrada = situacoes.ensaios?.[ensaio.id]
  if (!entrada) return []
  const selos = []
  if (situacoes.conta_status === 'BLOQUEADA') {
    selos.push({
      texto: 'Conta bloqueada',
      tom: 'danger',
      dica: 'Sua conta na plataforma está bloqueada: a galeria não abre pros clientes. Fale com o suporte.',
    })
  }
  const { situacao } = entrada
  if (situacao === 'removida') {
    selos.push({
      texto: 'Fora da web',
      tom: 'danger',
      dica: 'A galeria foi apagada no painel. As fotos continuam aqui; publique de novo pra voltar.',
    })
  } else if (situacao === 'encerrada') {
    selos.push({ texto: 'Encerrada na web', tom: 'neutral', dica: 'Saiu da venda. Dá pra reabrir na página do ensaio.' })
  } else if (situacao === 'pausada') {
    selos.push({ texto: 'Pausada', tom: 'warning', dica: 'O link continua no ar, mas ninguém consegue comprar.' })
  } else if (situacao === 'no_ar') {
    if (situacoes.vendas_ativas === false && ensaio.modo_venda !== 'entrega') {
      selos.push({
        texto: 'No ar sem vender',
        tom: 'warning',
        dica: 'A galeria abre, mas a compra não funciona: conecte o Mercado Pago no painel (Financeiro).',
      })
    } else {
      selos.push({ texto: 'No ar', tom: 'success', dica: 'Galeria aberta na web.' })
    }
    if (entrada.encerra_em) {
      const fim = new Date(entrada.encerra_em)
      const d = Math.max(0, Math.ceil((fim.getTime() - agora) / DIA_MS))
      selos.push({
        texto: d === 0 ? 'Encerra hoje' : `Encerra em ${contagem(d, 'dia', 'dias')}`,
        tom: 'info',
        dica: `Sai da venda em ${FORMATO_DATA.format(fim)}.`,
      })
    }
  }
  if (entrada.outro_computador) {
    selos.push({
      texto: `Mais nova em ${entrada.outro_computador}`,
      tom: 'info',
      dica: `${entrada.outro_computador} publicou este ensaio depois deste computador. Publicar daqui substitui a versão de lá.`,
    })
  }
  return selos
}
