/**
 * The start page's texts and the attention list, built from the summary the backend sends.
 */
import {
  AlarmClock,
  CalendarCheck,
  CalendarClock,
  FilePenLine,
  Hourglass,
  Send,
  Stamp,
} from '@/components/ui/icones'
import { horaDe } from '@/utils/datas'
import { contagem, formatarMoeda } from '@/utils/formatar'
import { indiceSemana, lerDataHora, mesmoDia, rotulosDiaSemana } from '@/views/agenda/datas'
import { porDia } from '@/views/agenda/disposicao'

/** "Bom dia" before 12, "Boa tarde" before 18, else "Boa noite"; then the first word of the name, if any. */
export function saudacao(agora, nome) {
  const hora = agora.getHours()
  const texto = hora < 12 ? 'Bom dia' : hora < 18 ? 'Boa tarde' : 'Boa noite'
  const primeiro = String(nome ?? '').trim().split(/\s+/)[0]
  return primeiro ? `${texto}, ${primeiro}` : texto
}

/** The "Hoje" card's line under the value. */
export function detalheHoje(resumo) {
  const hoje = Number(resumo?.hoje) || 0
  if (hoje === 0) return 'nenhum compromisso'
  const proximo = resumo?.proximo_hoje
  return proximo ? `próximo às ${horaDe(proximo)}` : 'todos já passaram'
}

export function detalheAtrasado(resumo) {
  const qtd = Number(resumo?.atrasado_qtd) || 0
  return qtd === 0 ? 'nada vencido' : contagem(qtd, 'parcela vencida', 'parcelas vencidas')
}

// In the order the list shows them; each only when its count is above zero.
const DEFINICOES = [
  {
    id: 'atrasadas',
    chave: 'parcelas_atrasadas',
    icone: AlarmClock,
    tom: 'danger',
    texto: (n) => contagem(n, 'parcela vencida', 'parcelas vencidas'),
    detalhe: (p) => formatarMoeda(p.valor_atrasado ?? 0),
    rota: 'financeiro',
  },
  {
    id: 'sem-fechar',
    chave: 'sessoes_sem_fechar',
    icone: CalendarCheck,
    tom: 'warning',
    texto: (n) => `${contagem(n, 'sessão realizada', 'sessões realizadas')} sem fechar`,
    detalhe: () => 'marque como realizada e gere o ensaio',
    rota: 'agenda',
  },
  {
    id: 'contratos',
    chave: 'contratos_aguardando_assinatura',
    icone: FilePenLine,
    tom: 'warning',
    texto: (n) => `${contagem(n, 'contrato', 'contratos')} aguardando assinatura`,
    rota: 'contratos',
  },
  {
    id: 'orcamentos',
    chave: 'orcamentos_expirando',
    icone: Hourglass,
    tom: 'warning',
    texto: (n) => `${contagem(n, 'orçamento expira', 'orçamentos expiram')} em 7 dias`,
    detalhe: () => 'vale um follow-up',
    rota: 'orcamentos',
  },
  {
    id: 'entrega',
    chave: 'ensaios_aguardando_entrega',
    icone: Send,
    tom: 'wine',
    texto: (n) => `${contagem(n, 'ensaio', 'ensaios')} aguardando entrega`,
    detalhe: () => 'o cliente já escolheu as fotos',
    rota: 'ensaios',
  },
  {
    id: 'marca',
    chave: 'ensaios_sem_marca',
    icone: Stamp,
    tom: 'info',
    texto: (n) => `${contagem(n, 'ensaio', 'ensaios')} com fotos sem marca d'água`,
    rota: 'ensaios',
  },
  {
    id: 'confirmar',
    chave: 'sessoes_aguardando_confirmacao',
    icone: CalendarClock,
    tom: 'info',
    texto: (n) => `${contagem(n, 'sessão', 'sessões')} aguardando confirmação`,
    rota: 'agenda',
  },
]

/** The attention items of the summary's `pendencias` counts. */
export function montarPendencias(pendencias) {
  if (!pendencias) return []
  return DEFINICOES.filter((d) => Number(pendencias[d.chave]) > 0).map((d) => {
    const n = Number(pendencias[d.chave])
    const item = { id: d.id, icone: d.icone, tom: d.tom, texto: d.texto(n), rota: d.rota }
    if (d.detalhe) item.detalhe = d.detalhe(pendencias)
    return item
  })
}

/**
 * The appointments grouped by the calendar day of `inicio`, groups in the order of first appearance.
 * Each group: { chave, hoje, titulo, itens }; the title is "Hoje" for today, else "Seg 14".
 */
export function agruparPorDia(agendamentos, agora = new Date()) {
  return [...porDia(agendamentos ?? [])].map(([chave, itens]) => {
    const dia = lerDataHora(String(itens[0].inicio))
    const hoje = dia !== null && mesmoDia(dia, agora)
    const titulo = hoje ? 'Hoje' : dia ? `${rotulosDiaSemana[indiceSemana(dia)]} ${dia.getDate()}` : chave
    return { chave, hoje, titulo, itens }
  })
}

/** "02/03 14:05": a sale's payment moment, day and month with hour and minute. */
export function momentoVenda(texto) {
  if (!texto) return ''
  const momento = new Date(texto)
  if (Number.isNaN(momento.getTime())) return ''
  return momento.toLocaleString('pt-BR', { day: '2-digit', month: '2-digit', hour: '2-digit', minute: '2-digit' })
}
