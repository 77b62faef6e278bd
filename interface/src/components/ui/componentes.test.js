import { afterEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick, ref } from 'vue'
import { enableAutoUnmount, mount } from '@vue/test-utils'
import {
  UiButton,
  UiCheckbox,
  UiData,
  UiHora,
  UiField,
  UiInput,
  UiModal,
  UiPaginacao,
  UiSelect,
  UiStatCard,
  UiTextarea,
} from './index.js'
import { Camera, iconePorNome } from './icones.js'

enableAutoUnmount(afterEach)

describe('UiButton', () => {
  it('is a plain button unless asked to submit', () => {
    expect(mount(UiButton).attributes('type')).toBe('button')
    expect(mount(UiButton, { props: { type: 'submit' } }).attributes('type')).toBe('submit')
  })

  it('while busy is disabled, ignores clicks and shows the spinner instead of its icon', async () => {
    let cliques = 0
    const botao = mount(UiButton, {
      props: { carregando: true },
      attrs: { onClick: () => cliques++ },
      slots: { icone: '<i class="meu-icone" />', default: 'Salvar' },
    })
    expect(botao.attributes('disabled')).toBeDefined()
    expect(botao.find('[data-carregando]').exists()).toBe(true)
    expect(botao.find('.meu-icone').exists()).toBe(false)
    expect(botao.text()).toContain('Salvar')
    await botao.trigger('click')
    expect(cliques).toBe(0)

    await botao.setProps({ carregando: false })
    expect(botao.find('.meu-icone').exists()).toBe(true)
    await botao.trigger('click')
    expect(cliques).toBe(1)
  })
})

describe('UiField', () => {
  it('shows only the error when it has both an error and a hint', () => {
    const campo = mount(UiField, { props: { rotulo: 'E-mail', erro: 'E-mail inválido', dica: 'O do login' } })
    expect(campo.text()).toContain('E-mail inválido')
    expect(campo.text()).not.toContain('O do login')
  })

  it('marks a required field with an asterisk', () => {
    expect(mount(UiField, { props: { rotulo: 'Nome', obrigatorio: true } }).find('label').text()).toBe('Nome*')
  })
})

describe('UiInput', () => {
  it('binds its text both ways', async () => {
    const valor = ref('abc')
    const campo = mount(UiInput, {
      props: { modelValue: valor.value, 'onUpdate:modelValue': (v) => (valor.value = v) },
    })
    expect(campo.find('input').element.value).toBe('abc')
    await campo.find('input').setValue('novo')
    expect(valor.value).toBe('novo')
  })

  it('ties the label to the input, with a generated id when none is given', () => {
    const semId = mount(UiInput, { props: { rotulo: 'Nome' } })
    const id = semId.find('input').attributes('id')
    expect(id).toBeTruthy()
    expect(semId.find('label').attributes('for')).toBe(id)
    expect(mount(UiInput, { props: { rotulo: 'Nome', id: 'cl-nome' } }).find('label').attributes('for')).toBe('cl-nome')
  })

  it('puts extra attributes on the input and layout classes on the frame', () => {
    const campo = mount(UiInput, { attrs: { inputmode: 'numeric', maxlength: '14', class: 'col-span-2' } })
    const input = campo.find('input')
    expect(input.attributes('inputmode')).toBe('numeric')
    expect(input.attributes('maxlength')).toBe('14')
    expect(campo.classes()).toContain('col-span-2')
    expect(input.classes()).not.toContain('col-span-2')
  })

  it('reports itself invalid only while it has an error', async () => {
    const campo = mount(UiInput, { props: { erro: 'Informe o nome' } })
    expect(campo.find('input').attributes('aria-invalid')).toBe('true')
    expect(campo.find('input').classes()).toContain('border-danger')
    await campo.setProps({ erro: undefined })
    expect(campo.find('input').attributes('aria-invalid')).toBeUndefined()
  })
})

describe('UiTextarea', () => {
  it('binds its text and shows the asked number of rows', async () => {
    const valor = ref('')
    const campo = mount(UiTextarea, {
      props: { linhas: 5, modelValue: valor.value, 'onUpdate:modelValue': (v) => (valor.value = v) },
    })
    expect(campo.find('textarea').attributes('rows')).toBe('5')
    await campo.find('textarea').setValue('linha')
    expect(valor.value).toBe('linha')
  })
})

describe('UiSelect', () => {
  const opcoes = [
    { valor: 1, rotulo: 'Um' },
    { valor: 2, rotulo: 'Dois' },
  ]

  it('keeps the chosen value in its own type', async () => {
    const valor = ref(1)
    const campo = mount(UiSelect, {
      props: { opcoes, modelValue: valor.value, 'onUpdate:modelValue': (v) => (valor.value = v) },
    })
    expect(campo.find('select').element.selectedIndex).toBe(0)
    await campo.find('select').setValue('2')
    expect(valor.value).toBe(2)
  })

  it('shows the placeholder for null, which cannot be chosen again', async () => {
    const campo = mount(UiSelect, { props: { opcoes, placeholder: 'Escolha…', modelValue: null } })
    const select = campo.find('select').element
    expect(select.selectedIndex).toBe(0)
    expect(select.options[0].text).toBe('Escolha…')
    expect(select.options[0].disabled).toBe(true)
    await campo.setProps({ modelValue: 2 })
    expect(select.selectedIndex).toBe(2)
    await campo.setProps({ modelValue: undefined })
    expect(select.selectedIndex).toBe(0)
  })
})

describe('UiCheckbox', () => {
  it('binds a boolean', async () => {
    const valor = ref(false)
    const caixa = mount(UiCheckbox, {
      props: { rotulo: 'Principal', modelValue: valor.value, 'onUpdate:modelValue': (v) => (valor.value = v) },
    })
    expect(caixa.text()).toBe('Principal')
    await caixa.find('input').setValue(true)
    expect(valor.value).toBe(true)
  })
})

describe('UiStatCard', () => {
  it('emits click only when clickable', async () => {
    const parado = mount(UiStatCard, { props: { rotulo: 'Ativos', valor: 3 } })
    await parado.trigger('click')
    expect(parado.emitted('click')).toBeUndefined()
    expect(parado.element.tagName).toBe('DIV')

    const clicavel = mount(UiStatCard, { props: { rotulo: 'PF', valor: 2, clicavel: true } })
    expect(clicavel.element.tagName).toBe('BUTTON')
    await clicavel.trigger('click')
    expect(clicavel.emitted('click')).toHaveLength(1)
  })

  it('shows a placeholder instead of the value while loading', () => {
    const card = mount(UiStatCard, { props: { rotulo: 'Ativos', valor: 42, carregando: true } })
    expect(card.find('[data-carregando]').exists()).toBe(true)
    expect(card.text()).not.toContain('42')
  })
})

describe('UiModal', () => {
  // Two modals on one screen, each with its own open state, as screens place them.
  const Tela = defineComponent({
    setup() {
      const a = ref(true)
      const b = ref(true)
      return () => [
        h(UiModal, { titulo: 'A', modelValue: a.value, 'onUpdate:modelValue': (v) => (a.value = v) }, () => 'corpo A'),
        h(UiModal, { titulo: 'B', modelValue: b.value, 'onUpdate:modelValue': (v) => (b.value = v) }, () => 'corpo B'),
      ]
    },
  })

  const dialogos = () => document.body.querySelectorAll('[role="dialog"]')

  it('draws its dialog at the end of the body while open', () => {
    mount(Tela, { attachTo: document.body })
    expect(dialogos()).toHaveLength(2)
    expect(dialogos()[0].textContent).toContain('corpo A')
  })

  const teclar = (key, campos = {}) => document.dispatchEvent(new KeyboardEvent('keydown', { key, cancelable: true, ...campos }))

  it('one Escape closes only the topmost open modal', async () => {
    mount(Tela, { attachTo: document.body })
    teclar('Escape')
    await nextTick()
    expect([...dialogos()].map((d) => d.textContent)).toEqual([expect.stringContaining('corpo A')])
    teclar('Escape')
    await nextTick()
    expect(dialogos()).toHaveLength(0)
  })

  it('holds focus: in on opening, Tab cycles inside, back to the opener on closing', async () => {
    const abridor = document.createElement('button')
    document.body.append(abridor)
    abridor.focus()
    const Form = defineComponent({
      setup() {
        const aberto = ref(false)
        return { aberto, abrir: () => (aberto.value = true) }
      },
      render() {
        return h(UiModal, { modelValue: this.aberto, 'onUpdate:modelValue': (v) => (this.aberto = v) }, () => [
          h('input', { id: 'm-a' }),
          h('input', { id: 'm-b' }),
        ])
      },
    })
    const tela = mount(Form, { attachTo: document.body })
    tela.vm.abrir()
    await nextTick()
    await nextTick()
    expect(document.activeElement.id).toBe('m-a')
    // Forward from the last control and backward from the first wrap around, never leaving the dialog.
    const fechar = document.querySelector('[aria-label="Fechar"]')
    document.getElementById('m-b').focus()
    teclar('Tab')
    expect(document.activeElement).toBe(fechar)
    teclar('Tab', { shiftKey: true })
    expect(document.activeElement.id).toBe('m-b')
    abridor.focus()
    teclar('Tab')
    expect(document.querySelector('[role="dialog"]').contains(document.activeElement)).toBe(true)
    teclar('Escape')
    await nextTick()
    expect(document.activeElement).toBe(abridor)
  })

  it.each([
    ['without changes it closes at once', false, true, [[false]], 0],
    ['with changes, confirmed', true, true, [[false]], 1],
    ['with changes, refused', true, false, undefined, 1],
  ])('%s', async (_caso, alterado, confirma, emitido, perguntas) => {
    const confirmar = vi.spyOn(window, 'confirm').mockReturnValue(confirma)
    const modal = mount(UiModal, { props: { modelValue: true, alterado }, attachTo: document.body })
    teclar('Escape')
    expect(modal.emitted('update:modelValue')).toEqual(emitido)
    expect(confirmar).toHaveBeenCalledTimes(perguntas)
    if (perguntas) expect(confirmar).toHaveBeenCalledWith('Descartar as alterações?')
    confirmar.mockRestore()
    modal.unmount()
  })

  it('closes on a press that starts on the overlay, not on one that starts inside the box', async () => {
    const modal = mount(UiModal, { props: { modelValue: true }, attachTo: document.body })
    document.querySelector('[role="dialog"]').dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))
    expect(modal.emitted('update:modelValue')).toBeUndefined()
    document.querySelector('[data-sobreposicao]').dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))
    expect(modal.emitted('update:modelValue')).toEqual([[false]])
  })

  it('closes with its close button and has a footer only when given one', async () => {
    const modal = mount(UiModal, { props: { modelValue: true }, attachTo: document.body })
    expect(document.querySelector('footer')).toBeNull()
    document.querySelector('button[title="Fechar"]').click()
    expect(modal.emitted('update:modelValue')).toEqual([[false]])
    modal.unmount()
    mount(UiModal, { props: { modelValue: true }, slots: { rodape: '<button>Salvar</button>' }, attachTo: document.body })
    expect(document.querySelector('footer').textContent).toContain('Salvar')
  })
})

describe('UiPaginacao', () => {
  const montar = (props) => mount(UiPaginacao, { props })
  const paginasVisiveis = (p) =>
    p
      .find('nav')
      .findAll('button, span')
      .filter((e) => !e.attributes('title') && e.element.parentElement.tagName === 'NAV')
      .map((e) => e.text())
      .join(' ')

  it('shows no navigation for a single page', () => {
    const p = montar({ total: 20, rotulo: 'clientes' })
    expect(p.find('nav').exists()).toBe(false)
    expect(p.text()).toBe('20 clientes')
  })

  it('marks the current page and moves with the arrows, never past the ends', async () => {
    const p = montar({ total: 400, pagina: 1 })
    expect(paginasVisiveis(p)).toBe('1 2 3 4 … 20')
    expect(p.find('[aria-current="page"]').text()).toBe('1')
    expect(p.find('button[title="Anterior"]').attributes('disabled')).toBeDefined()
    await p.find('button[title="Próximo"]').trigger('click')
    expect(p.emitted('update:pagina')).toEqual([[2]])

    await p.setProps({ pagina: 20 })
    expect(p.find('button[title="Próximo"]').attributes('disabled')).toBeDefined()
    await p.findAll('nav button').find((b) => b.text() === '18').trigger('click')
    expect(p.emitted('update:pagina').at(-1)).toEqual([18])
  })

  it('brings an out-of-range page back to the last page when going back', async () => {
    const p = montar({ total: 30, porPagina: 10, pagina: 9 })
    expect(p.find('[aria-current="page"]').exists()).toBe(false)
    await p.find('button[title="Anterior"]').trigger('click')
    expect(p.emitted('update:pagina')).toEqual([[3]])
  })

  it('compact form drops the words of the arrows', () => {
    const p = montar({ total: 400, pagina: 20, compacto: true })
    expect(paginasVisiveis(p)).toBe('18 19 20')
    expect(p.find('button[title="Anterior"]').text()).toBe('')
  })
})

describe('icons', () => {
  it('draw the outline geometry with the stroke rules and hide from assistive technology', () => {
    const svg = mount(Camera).find('svg')
    expect(svg.attributes()).toMatchObject({
      width: '24',
      height: '24',
      viewBox: '0 0 24 24',
      fill: 'none',
      stroke: 'currentColor',
      'stroke-width': '2',
      'stroke-linecap': 'round',
      'stroke-linejoin': 'round',
      'aria-hidden': 'true',
    })
    expect(svg.element.namespaceURI).toBe('http://www.w3.org/2000/svg')
    expect(svg.findAll('path, circle').length).toBeGreaterThan(0)
  })

  it('keep the line thickness with an absolute stroke width', () => {
    const svg = mount(Camera, { props: { size: 48, absoluteStrokeWidth: true } }).find('svg')
    expect(svg.attributes('stroke-width')).toBe('1')
    expect(svg.attributes('width')).toBe('48')
  })

  it('are announced when labelled and take extra classes', () => {
    const svg = mount(Camera, { attrs: { 'aria-label': 'Câmera', class: 'size-4' } }).find('svg')
    expect(svg.attributes('aria-hidden')).toBeUndefined()
    expect(svg.classes()).toContain('size-4')
  })

  it('are found by their kebab-case name', () => {
    expect(iconePorNome('camera')).toBe(Camera)
    expect(iconePorNome('nao-existe')).toBeUndefined()
  })
})

describe('UiData and UiHora', () => {
  async function digitar(entrada, texto) {
    entrada.element.value = texto
    await entrada.trigger('input')
  }

  it('a date is typed as dd/mm/aaaa and kept as ISO; a stored one is shown the same way', async () => {
    const campo = mount(UiData, { props: { modelValue: '2001-12-25', rotulo: 'Nascimento' } })
    const entrada = campo.find('input')
    expect(entrada.element.value).toBe('25/12/2001')
    await digitar(entrada, '15031990')
    expect(entrada.element.value).toBe('15/03/1990')
    expect(campo.emitted('update:modelValue').at(-1)).toEqual(['1990-03-15'])
    await digitar(entrada, '31/02/1990')
    await entrada.trigger('blur')
    expect(campo.emitted('update:modelValue').at(-1)).toEqual([''])
    expect(campo.text()).toContain('Data inválida: use dd/mm/aaaa')
  })

  it('the calendar is Portuguese, starts on Sunday and picks a day', async () => {
    const campo = mount(UiData, { props: { modelValue: '2026-03-10' } })
    await campo.find('button[aria-label="Abrir calendário"]').trigger('click')
    expect(campo.find('[data-mes]').text()).toBe('março de 2026')
    expect(campo.findAll('th').map((th) => th.text()).join('')).toBe('DSTQQSS')
    await campo.find('button[aria-label="Próximo mês"]').trigger('click')
    await campo.find('[data-dia="2026-04-21"]').trigger('click')
    expect(campo.emitted('update:modelValue').at(-1)).toEqual(['2026-04-21'])
    expect(campo.find('input').element.value).toBe('21/04/2026')
    expect(campo.find('[data-calendario]').exists()).toBe(false)
  })

  it('clicking into a filled field selects it, and the form\'s "Informe" gives way to what is wrong with the text', async () => {
    const campo = mount(UiData, { props: { modelValue: '2026-03-10', erro: 'Informe a data' }, attachTo: document.body })
    const entrada = campo.find('input')
    await entrada.trigger('focus')
    expect([entrada.element.selectionStart, entrada.element.selectionEnd]).toEqual([0, 10])
    const soltar = new MouseEvent('mouseup', { cancelable: true })
    entrada.element.dispatchEvent(soltar)
    expect(soltar.defaultPrevented).toBe(true)
    await digitar(entrada, '31/11/2026')
    expect(campo.text()).toContain('Data inválida: use dd/mm/aaaa')
    expect(campo.text()).not.toContain('Informe a data')
    await digitar(entrada, '')
    expect(campo.text()).toContain('Informe a data')
    campo.unmount()
  })

  it('a time is 24-hour HH:MM', async () => {
    const campo = mount(UiHora, { props: { modelValue: '' } })
    const entrada = campo.find('input')
    await digitar(entrada, '1830')
    expect([entrada.element.value, campo.emitted('update:modelValue').at(-1)]).toEqual(['18:30', ['18:30']])
    await digitar(entrada, '2500')
    await entrada.trigger('blur')
    expect(campo.emitted('update:modelValue').at(-1)).toEqual([''])
    expect(campo.text()).toContain('Hora inválida')
  })
})
