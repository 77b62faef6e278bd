import { validar, obrigatorio } from '@/utils/validators'
import { aparadoOuNulo, texto } from '@/utils/valoresFormulario'
import { dinheiroParaTexto, lerDinheiro } from '@/utils/numeros'
import { hojeIso } from '@/utils/datas'

// Form state, validation and bodies of the entry dialog. Amounts are typed the Brazilian way (1.500,50).

export function formularioLancamentoVazio(tipo = 'receber') {
  return {
    tipo,
    descricao: '',
    valor: '',
    vencimento: hojeIso(),
    categoria_id: null,
    cliente_id: null,
    observacoes: '',
    pago: false,
    pago_em: hojeIso(),
    forma_pagamento: 'pix',
  }
}

export function preencherFormularioLancamento(form, lancamento, tipoInicial) {
  Object.assign(form, formularioLancamentoVazio(lancamento?.tipo ?? tipoInicial))
  if (!lancamento) return
  form.descricao = lancamento.descricao ?? ''
  form.valor = dinheiroParaTexto(lancamento.valor)
  form.vencimento = lancamento.vencimento || hojeIso()
  form.categoria_id = lancamento.categoria_id ?? null
  form.cliente_id = lancamento.cliente_id ?? null
  form.observacoes = lancamento.observacoes ?? ''
}

// Unreadable or over two decimals: the shared money message; blank, zero or negative: asks for an amount.
export function valorPositivo(valor) {
  const { valor: lido, erro } = lerDinheiro(valor, { permitirNegativo: true })
  if (erro) return erro
  return lido > 0 ? undefined : 'Informe um valor maior que zero'
}

/** A payment is booked on the day it happened: not blank, not after today. */
export function dataDePagamento(data) {
  if (!data) return 'Informe a data do pagamento'
  return data > hojeIso() ? 'A data do pagamento não pode ser depois de hoje' : undefined
}

const regras = {
  descricao: [obrigatorio('a descrição')],
  valor: [valorPositivo],
  vencimento: [obrigatorio('o vencimento')],
}

export function validarLancamento(form) {
  return validar(form, form.pago ? { ...regras, pago_em: [dataDePagamento] } : regras)
}

export function corpoAlteracao(form) {
  return {
    descricao: texto(form.descricao).trim(),
    valor: lerDinheiro(form.valor).valor,
    vencimento: form.vencimento,
    categoria_id: form.categoria_id ?? null,
    cliente_id: form.cliente_id ?? null,
    observacoes: aparadoOuNulo(form.observacoes),
  }
}

export function corpoNovo(form) {
  return {
    tipo: form.tipo,
    ...corpoAlteracao(form),
    pago: form.pago,
    forma_pagamento: form.pago ? form.forma_pagamento : null,
    pago_em: form.pago ? form.pago_em : null,
  }
}
