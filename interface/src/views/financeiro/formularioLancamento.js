import { validar, obrigatorio } from '@/utils/validators'
import { aparadoOuNulo, texto } from '@/utils/valoresFormulario'
import { numeroParaTexto } from '@/utils/numeros'
import { lerNumero } from '@/views/ensaios/schemas'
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
    forma_pagamento: 'pix',
  }
}

export function preencherFormularioLancamento(form, lancamento, tipoInicial) {
  Object.assign(form, formularioLancamentoVazio(lancamento?.tipo ?? tipoInicial))
  if (!lancamento) return
  form.descricao = lancamento.descricao ?? ''
  form.valor = numeroParaTexto(lancamento.valor)
  form.vencimento = lancamento.vencimento || hojeIso()
  form.categoria_id = lancamento.categoria_id ?? null
  form.cliente_id = lancamento.cliente_id ?? null
  form.observacoes = lancamento.observacoes ?? ''
}

export function valorPositivo(valor) {
  const numero = lerNumero(valor)
  return numero === null || numero <= 0 ? 'Informe um valor maior que zero' : undefined
}

const regras = {
  descricao: [obrigatorio('a descrição')],
  valor: [valorPositivo],
  vencimento: [obrigatorio('o vencimento')],
}

export function validarLancamento(form) {
  return validar(form, regras)
}

export function corpoAlteracao(form) {
  return {
    descricao: texto(form.descricao).trim(),
    valor: lerNumero(form.valor),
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
  }
}
