import { describe, it, expect, afterEach, vi } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'
import { campo, enviarFormulario, erroDe, preencher } from '@/views/__testes__/formularioDom'
import LancamentoModal from './LancamentoModal.vue'

const categorias = [
  { id: 1, nome: 'Sinal', tipo: 'receber' },
  { id: 6, nome: 'Aluguel', tipo: 'pagar' },
]
const clientes = [{ id: 3, nome: 'Ana' }]

let wrapper
async function abrir(props = {}) {
  wrapper = mount(LancamentoModal, {
    attachTo: document.body,
    props: { modelValue: true, categorias, clientes, ...props },
  })
  await flushPromises()
}
const opcoes = (id) => [...campo(id).options].map((o) => o.textContent.trim())

afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
})

describe('LancamentoModal', () => {
  it('sends a new paid expense with its method and the day it was paid (today at most), and an unpaid one with none', async () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date(2026, 2, 15, 10, 0))
    await abrir({ tipoInicial: 'pagar' })
    expect(document.body.textContent).toContain('Nova despesa')
    expect(opcoes('ln-categoria')).toEqual(['Sem categoria', 'Aluguel'])
    await preencher({ 'ln-descricao': '  Aluguel de março ', 'ln-valor': '1.200,50', 'ln-vencimento': '05/03/2026' })
    await preencher({ 'ln-categoria': '6', 'ln-cliente': '3' })
    campo('ln-pago').click()
    await flushPromises()
    expect(document.body.textContent).toContain('Já paguei')
    expect(campo('ln-pago-em').value).toBe('15/03/2026')
    await preencher({ 'ln-forma': 'cartao', 'ln-pago-em': '16/03/2026' })
    await enviarFormulario('form-lancamento')
    expect(erroDe('ln-pago-em')).toBe('A data do pagamento não pode ser depois de hoje')
    expect(wrapper.emitted('criar')).toBeUndefined()
    await preencher({ 'ln-pago-em': '02/03/2026' })
    await enviarFormulario('form-lancamento')
    expect(wrapper.emitted('criar')[0][0]).toEqual({
      tipo: 'pagar',
      descricao: 'Aluguel de março',
      valor: 1200.5,
      vencimento: '2026-03-05',
      categoria_id: 6,
      cliente_id: 3,
      observacoes: null,
      pago: true,
      forma_pagamento: 'cartao',
      pago_em: '2026-03-02',
    })

    campo('ln-pago').click()
    await flushPromises()
    await enviarFormulario('form-lancamento')
    expect(wrapper.emitted('criar')[1][0]).toMatchObject({ pago: false, forma_pagamento: null, pago_em: null })
    vi.useRealTimers()
  })

  it('refuses blank fields, an amount of zero or less, and one it cannot read', async () => {
    await abrir()
    const casos = [
      ['0', 'Informe um valor maior que zero'],
      ['-5', 'Informe um valor maior que zero'],
      ['', 'Informe um valor maior que zero'],
      ['abc', 'Valor inválido: use só números, como 1.500,00'],
      ['10,005', 'Use no máximo dois dígitos depois da vírgula'],
    ]
    for (const [valor, mensagem] of casos) {
      await preencher({ 'ln-descricao': '', 'ln-valor': valor, 'ln-vencimento': '' })
      await enviarFormulario('form-lancamento')
      expect(erroDe('ln-valor'), valor).toBe(mensagem)
    }
    expect(erroDe('ln-descricao')).toBe('Informe a descrição')
    expect(erroDe('ln-vencimento')).toBe('Informe o vencimento')
    expect(wrapper.emitted('criar')).toBeUndefined()
    await preencher({ 'ln-valor': '10' })
    expect(erroDe('ln-valor')).toBeUndefined()
  })

  it('switching the kind clears the category', async () => {
    await abrir()
    await preencher({ 'ln-categoria': '1' })
    expect(campo('ln-categoria').selectedOptions[0].textContent.trim()).toBe('Sinal')
    campo('ln-tipo-pagar').click()
    await flushPromises()
    expect(campo('ln-categoria').selectedOptions[0].textContent.trim()).toBe('Sem categoria')
    expect(document.body.textContent).toContain('Nova despesa')
  })

  it('edits an expense keeping its stored, now inactive, category', async () => {
    const despesa = {
      id: 9, tipo: 'pagar', descricao: 'Uber', valor: 1500.5, vencimento: '2026-03-20', categoria_id: 44,
      categoria_nome: 'Transporte', cliente_id: null, observacoes: null,
    }
    await abrir({ lancamento: despesa })
    expect(document.body.textContent).toContain('Editar lançamento')
    expect(campo('ln-valor').value).toBe('1.500,50')
    expect(campo('ln-vencimento').value).toBe('20/03/2026')
    expect(campo('ln-categoria').selectedOptions[0].textContent.trim()).toBe('Transporte')
    expect(campo('ln-tipo-receber')).toBeNull()
    await enviarFormulario('form-lancamento')
    expect(wrapper.emitted('atualizar')[0]).toEqual([
      9,
      { descricao: 'Uber', valor: 1500.5, vencimento: '2026-03-20', categoria_id: 44, cliente_id: null, observacoes: null },
    ])
  })
})
