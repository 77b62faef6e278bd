import { describe, it, expect, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { nextTick } from 'vue'
import { campo, enviarFormulario, erroDe, preencher } from '../../__testes__/formularioDom'
import PacoteModal from './PacoteModal.vue'
import { MENSAGENS_DINHEIRO } from '@/utils/numeros'

let wrapper
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
})

async function abrir(pacote = null) {
  wrapper = mount(PacoteModal, { props: { modelValue: true, pacote }, attachTo: document.body })
  await nextTick()
}

const enviar = () => enviarFormulario('form-pacote')

describe('PacoteModal', () => {
  it('reads Brazilian amounts and sends a new package with nulls for blanks', async () => {
    await abrir()
    await preencher({ 'pc-nome': ' Premium ', 'pc-fotos': '20', 'pc-preco': '1.200,50', 'pc-extra': '49.90', 'pc-categoria': 'evento' })
    await enviar()
    expect(wrapper.emitted('salvar')).toEqual([
      [{ nome: 'Premium', descricao: null, categoria: 'evento', fotos_incluidas: 20, preco: 1200.5, preco_foto_extra: 49.9 }],
    ])
  })

  it('opens a stored package with decimal commas and sends it back unchanged with its id', async () => {
    const pacote = { id: 3, nome: 'Essencial', descricao: 'Edição', categoria: null, fotos_incluidas: 10, preco: 49.9, preco_foto_extra: null, ativo: true }
    await abrir(pacote)
    expect([campo('pc-preco').value, campo('pc-extra').value, campo('pc-categoria').value]).toEqual(['49,90', '', ''])
    await enviar()
    expect(wrapper.emitted('salvar')).toEqual([
      [{ nome: 'Essencial', descricao: 'Edição', categoria: null, fotos_incluidas: 10, preco: 49.9, preco_foto_extra: null }, 3],
    ])
  })

  it.each([
    ['nothing typed', {}, { 'pc-nome': 'Informe o nome do pacote', 'pc-fotos': 'Informe quantas fotos estão incluídas', 'pc-preco': 'Informe o valor do pacote' }],
    ['letters as price and extra', { 'pc-nome': 'A', 'pc-fotos': '5', 'pc-preco': 'abc', 'pc-extra': '1e3' }, { 'pc-preco': MENSAGENS_DINHEIRO.ilegivel, 'pc-extra': MENSAGENS_DINHEIRO.ilegivel }],
    ['negative amounts', { 'pc-nome': 'A', 'pc-fotos': '-1', 'pc-preco': '-10', 'pc-extra': '-2' }, { 'pc-fotos': 'O número não pode ser negativo', 'pc-preco': MENSAGENS_DINHEIRO.negativo, 'pc-extra': MENSAGENS_DINHEIRO.negativo }],
    ['fractions of a cent', { 'pc-nome': 'A', 'pc-fotos': '5', 'pc-preco': '0,125' }, { 'pc-preco': MENSAGENS_DINHEIRO.casas }],
  ])('refuses %s', async (_caso, valores, esperado) => {
    await abrir()
    await preencher(valores)
    await enviar()
    for (const [id, mensagem] of Object.entries(esperado)) expect(erroDe(id)).toBe(mensagem)
    expect(wrapper.emitted('salvar')).toBeUndefined()
  })
})
