/**
 * The quote editor's form: texts as typed, filled from a stored record, turned into the whole-quote body the
 * backend takes, and the option editor's operations on plain option objects.
 */
import { mascararTelefone } from '@/utils/mascaras'
import { apenasDigitos } from '@/utils/validators'
import { aparadoOuNulo, texto } from '@/utils/valoresFormulario'
import { nomeDaOpcao, nomePadraoOpcao } from './nomeOpcao'
import { dinheiroParaTexto, lerDinheiro, lerNumero, numeroParaTexto, regraDinheiro, regraQuantidade } from '@/utils/numeros'

export const itemVazio = (tipo) => ({ tipo, descricao: '', quantidade: '1', valor_unitario: '' })
export const opcaoVazia = (nome) => ({ nome, pacote_id: null, fotos_incluidas: '', preco_foto_extra: '', itens: [] })

export function formularioVazio() {
  return {
    modoCliente: 'cadastrado',
    cliente_id: null,
    lead_nome: '',
    lead_telefone: '',
    lead_email: '',
    categoria: 'studio',
    titulo: '',
    data_prevista: '',
    local: '',
    sinal_percentual: '30',
    parcelas_restante: '1',
    valido_ate: '',
    observacoes: '',
    opcoes: [opcaoVazia(nomePadraoOpcao(0))],
  }
}

export function formularioDoRegistro(o) {
  return {
    modoCliente: o.cliente_id != null ? 'cadastrado' : 'lead',
    cliente_id: o.cliente_id ?? null,
    lead_nome: texto(o.lead_nome),
    lead_telefone: mascararTelefone(texto(o.lead_telefone)),
    lead_email: texto(o.lead_email),
    categoria: o.categoria,
    titulo: texto(o.titulo),
    data_prevista: texto(o.data_prevista),
    local: texto(o.local),
    sinal_percentual: numeroParaTexto(o.sinal_percentual),
    parcelas_restante: numeroParaTexto(o.parcelas_restante),
    valido_ate: texto(o.valido_ate),
    observacoes: texto(o.observacoes),
    opcoes: o.opcoes.map((op, i) => ({
      nome: nomeDaOpcao(op.nome, i, o.opcoes.length),
      pacote_id: op.pacote_id ?? null,
      fotos_incluidas: numeroParaTexto(op.fotos_incluidas),
      preco_foto_extra: dinheiroParaTexto(op.preco_foto_extra),
      itens: op.itens.map((i) => ({
        tipo: i.tipo,
        descricao: texto(i.descricao),
        quantidade: numeroParaTexto(i.quantidade),
        valor_unitario: dinheiroParaTexto(i.valor_unitario),
      })),
    })),
  }
}

// A line's value may be negative (a manual discount); past the cents or unreadable it is refused.
const regraValorItem = regraDinheiro('o valor', { obrigatorio: false, permitirNegativo: true })
const regraFotoExtra = regraDinheiro('o preço da foto extra', { obrigatorio: false })
const regraQuantidadeItem = regraQuantidade('a quantidade', { obrigatorio: false })
const regraNumeroOpcional = regraQuantidade('o número', { obrigatorio: false })

/** The first amount or number of the options that cannot be sent as typed, as a message; else undefined. */
export function erroDosValores(form) {
  for (const [i, op] of form.opcoes.entries()) {
    const nome = nomeDaOpcao(op.nome, i, form.opcoes.length)
    const fotos = regraNumeroOpcional(op.fotos_incluidas)
    if (fotos) return `${nome}, fotos incluídas: ${fotos}`
    const extra = regraFotoExtra(op.preco_foto_extra)
    if (extra) return `${nome}, foto extra: ${extra}`
    for (const item of op.itens.filter((i) => i.descricao.trim() !== '')) {
      const erro = regraQuantidadeItem(item.quantidade) ?? regraValorItem(item.valor_unitario)
      if (erro) return `${nome}, "${item.descricao.trim()}": ${erro}`
    }
  }
  return undefined
}

/** The rules of the payment terms: numbers that are not negative, blank allowed. */
export const regrasDasCondicoes = {
  sinal_percentual: [regraQuantidade('o sinal', { obrigatorio: false })],
  parcelas_restante: [regraQuantidade('as parcelas', { obrigatorio: false })],
}

const valorDinheiro = (textoDigitado, opcoes) => lerDinheiro(textoDigitado, opcoes).valor

export function temItemDescrito(form) {
  return form.opcoes.some((op) => op.itens.some((i) => i.descricao.trim() !== ''))
}

export function corpoDoFormulario(form) {
  const lead = form.modoCliente === 'lead'
  return {
    cliente_id: lead ? null : form.cliente_id,
    lead_nome: lead ? aparadoOuNulo(form.lead_nome) : null,
    lead_telefone: lead ? apenasDigitos(form.lead_telefone) || null : null,
    lead_email: lead ? aparadoOuNulo(form.lead_email) : null,
    categoria: form.categoria,
    titulo: form.titulo.trim(),
    data_prevista: form.data_prevista || null,
    local: aparadoOuNulo(form.local),
    sinal_percentual: lerNumero(form.sinal_percentual),
    parcelas_restante: lerNumero(form.parcelas_restante),
    valido_ate: form.valido_ate || null,
    observacoes: aparadoOuNulo(form.observacoes),
    opcoes: form.opcoes.map((op, i) => ({
      nome: op.nome.trim() || nomePadraoOpcao(i),
      pacote_id: op.pacote_id ?? null,
      fotos_incluidas: lerNumero(op.fotos_incluidas),
      preco_foto_extra: valorDinheiro(op.preco_foto_extra),
      itens: op.itens
        .filter((i) => i.descricao.trim() !== '')
        .map((i) => ({
          tipo: i.tipo,
          descricao: i.descricao.trim(),
          quantidade: lerNumero(i.quantidade) ?? 1,
          valor_unitario: valorDinheiro(i.valor_unitario, { permitirNegativo: true }) ?? 0,
        })),
    })),
  }
}

/** Puts the package's line at the top (replacing any other package line) and takes its photo terms. */
export function aplicarPacote(opcao, pacote) {
  const linha = {
    tipo: 'pacote',
    descricao: `${pacote.nome} — ${pacote.fotos_incluidas} fotos`,
    quantidade: '1',
    valor_unitario: dinheiroParaTexto(pacote.preco),
  }
  const nomePadrao = opcao.nome.startsWith('Opção ') || opcao.nome === 'Proposta'
  return {
    ...opcao,
    nome: nomePadrao ? pacote.nome : opcao.nome,
    pacote_id: pacote.id,
    fotos_incluidas: numeroParaTexto(pacote.fotos_incluidas),
    preco_foto_extra: dinheiroParaTexto(pacote.preco_foto_extra),
    itens: [linha, ...opcao.itens.filter((i) => i.tipo !== 'pacote')],
  }
}

export function duplicarOpcao(opcao) {
  return { ...opcao, nome: `${opcao.nome} (cópia)`, itens: opcao.itens.map((i) => ({ ...i })) }
}

/** A package line removed also unlinks the package; the photo terms stay. */
export function removerItem(opcao, indice) {
  const removido = opcao.itens[indice]
  return {
    ...opcao,
    pacote_id: removido?.tipo === 'pacote' ? null : opcao.pacote_id,
    itens: opcao.itens.filter((_, i) => i !== indice),
  }
}
