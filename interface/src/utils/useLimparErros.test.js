import { describe, expect, it } from 'vitest'
import { nextTick, reactive, ref } from 'vue'
import { mount } from '@vue/test-utils'
import { useLimparErros } from './useLimparErros.js'

// Runs the composable inside a component, as screens and dialogs do.
function montarCom(form, erros) {
  mount({ setup: () => useLimparErros(form, erros), render: () => null })
}

describe('useLimparErros', () => {
  it('removes only the error of the field being edited', async () => {
    const form = reactive({ nome: '', email: 'x', telefone: '' })
    const erros = ref({ nome: 'Informe o nome', email: 'E-mail inválido' })
    montarCom(form, erros)

    form.nome = 'Ana'
    await nextTick()
    expect(erros.value).toEqual({ email: 'E-mail inválido' })

    form.telefone = '11'
    await nextTick()
    expect(erros.value).toEqual({ email: 'E-mail inválido' })
  })

  it('replaces the error record instead of changing it in place', async () => {
    const form = reactive({ nome: '' })
    const original = { nome: 'Informe o nome' }
    const erros = ref(original)
    montarCom(form, erros)
    form.nome = 'A'
    await nextTick()
    expect(erros.value).toEqual({})
    expect(original).toEqual({ nome: 'Informe o nome' })
  })

  it('does not react to changes inside nested values', async () => {
    const form = reactive({ itens: [] })
    const erros = ref({ itens: 'Adicione um item' })
    montarCom(form, erros)
    form.itens.push({ descricao: 'Álbum' })
    await nextTick()
    expect(erros.value).toEqual({ itens: 'Adicione um item' })
  })

  it('works with a form held in a ref that is replaced as a whole', async () => {
    const form = ref({ nome: 'Ana', email: '' })
    const erros = ref({ nome: 'x', email: 'y' })
    montarCom(form, erros)
    form.value = { nome: 'Bia', email: '' }
    await nextTick()
    expect(erros.value).toEqual({ email: 'y' })
  })
})
