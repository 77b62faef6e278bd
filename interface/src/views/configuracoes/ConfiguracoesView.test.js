import { describe, it, expect, beforeEach, afterEach } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok, falha, hostFora } from '@/stores/__testes__/backendFalso'
import { abrirPagina, assentar } from '@/router/__testes__/pagina'

const NULOS = {
  nome_fantasia: null, razao_social: null, cnpj: null, telefone: null, email: null, site: null,
  instagram: null, cidade: null, uf: null, pix_tipo: null, pix_chave: null, pix_nome: null, pix_cidade: null,
}

let backend
let aberta

const campo = (id) => document.querySelector(`#${id}`)
const abaSelecionada = () => document.querySelector('[role="tab"][aria-selected="true"]')?.textContent.trim()
async function preencher(valores) {
  for (const [id, valor] of Object.entries(valores)) {
    campo(id).value = valor
    campo(id).dispatchEvent(new Event(campo(id).tagName === 'SELECT' ? 'change' : 'input'))
  }
  await assentar()
}
async function salvar() {
  campo('es-salvar').closest('form').dispatchEvent(new Event('submit', { cancelable: true }))
  await assentar()
}
const enviados = () => backend.chamadas.filter((c) => c.chave === 'PUT /estudio/').map((c) => c.body)

beforeEach(() => {
  localStorage.clear()
  backend = instalarBackendFalso({
    'GET /auth/me': ok({ id: 1, nome: 'Ana Lima' }),
    'GET /health': ok({ status: 'ok' }),
    'GET /estudio/': ok(NULOS),
    'PUT /estudio/': ({ body }) => ({ status: 200, corpo: body }),
    'POST /pedidos/sincronizar': hostFora,
  })
})
afterEach(() => {
  aberta?.pagina.unmount()
  removerBackendFalso()
})

describe('tabs', () => {
  it.each([
    ['/configuracoes', 'Estúdio', true],
    ['/configuracoes?aba=qualquer', 'Estúdio', true],
    ['/configuracoes?aba=marca', "Marca d'água", false],
  ])('%s opens the "%s" tab', async (caminho, aba, comFormulario) => {
    aberta = await abrirPagina(caminho, { token: 'tok' })
    expect(document.querySelector('h1').textContent.trim()).toBe('Configurações')
    expect(abaSelecionada()).toBe(aba)
    expect(campo('es-nome') !== null).toBe(comFormulario)
  })

  it('choosing a tab replaces the address and rebuilds the panel, which reloads', async () => {
    aberta = await abrirPagina('/configuracoes?aba=estudio', { token: 'tok' })
    const cargas = backend.contar('GET /estudio/')
    campo('aba-precos').click()
    await assentar()
    expect(aberta.router.currentRoute.value.fullPath).toBe('/configuracoes?aba=precos')
    campo('aba-estudio').click()
    await assentar()
    expect(backend.contar('GET /estudio/')).toBe(cargas + 1)
    aberta.router.back()
    await assentar()
    expect(aberta.router.currentRoute.value.fullPath).not.toBe('/configuracoes?aba=precos')
  })
})

describe('studio form', () => {
  it('fills the fields from the stored record, CNPJ and phone masked', async () => {
    backend.rotas['GET /estudio/'] = ok({ ...NULOS, nome_fantasia: 'Estúdio Luz', cnpj: '11222333000181', telefone: '11999990000', instagram: 'luz', uf: 'PE' })
    aberta = await abrirPagina('/configuracoes', { token: 'tok' })
    expect(['es-nome', 'es-cnpj', 'es-tel', 'es-insta', 'es-uf', 'es-razao'].map((id) => campo(id).value))
      .toEqual(['Estúdio Luz', '11.222.333/0001-81', '(11) 99999-0000', 'luz', 'PE', ''])
  })

  it.each([
    [
      'trimmed texts, digits only, one "@" taken off',
      { 'es-nome': '  Estúdio Luz ', 'es-cnpj': '11.222.333/0001-81', 'es-tel': '(11) 99999-0000', 'es-insta': '  @luz.foto ', 'es-cidade': ' Recife ', 'es-uf': 'PE', 'es-email': ' oi@luz.com.br ' },
      { ...NULOS, nome_fantasia: 'Estúdio Luz', cnpj: '11222333000181', telefone: '11999990000', instagram: 'luz.foto', cidade: 'Recife', uf: 'PE', email: 'oi@luz.com.br' },
    ],
    [
      'blanks as nulls and a doubled "@" kept once',
      { 'es-nome': 'Foco', 'es-razao': '   ', 'es-tel': '--', 'es-insta': '@@foco', 'es-site': '', 'es-uf': '' },
      { ...NULOS, nome_fantasia: 'Foco', instagram: '@foco' },
    ],
    [
      'the Pix key whole, name and city without accents',
      { 'es-nome': 'Foco', 'es-pix-tipo': 'celular', 'es-pix-chave': '(11) 98765-4321', 'es-pix-nome': ' Conceição ', 'es-pix-cidade': 'São Paulo' },
      { ...NULOS, nome_fantasia: 'Foco', pix_tipo: 'celular', pix_chave: '(11) 98765-4321', pix_nome: 'Conceicao', pix_cidade: 'Sao Paulo' },
    ],
  ])('saves %s', async (_caso, valores, esperado) => {
    aberta = await abrirPagina('/configuracoes', { token: 'tok' })
    await preencher(valores)
    await salvar()
    expect(enviados()).toEqual([esperado])
    expect(campo('es-salvo').textContent.trim()).toBe('Dados do estúdio salvos.')
  })

  it.each([
    [{ 'es-nome': '   ' }, 'es-nome', 'Informe o nome do estúdio'],
    [{ 'es-nome': 'Foco', 'es-cnpj': '11.222.333/0001-82' }, 'es-cnpj', 'CNPJ inválido'],
    [{ 'es-nome': 'Foco', 'es-cnpj': '1122233300018' }, 'es-cnpj', 'CNPJ inválido'],
    [{ 'es-nome': 'Foco', 'es-email': 'oi@luz' }, 'es-email', 'E-mail inválido'],
  ])('refuses %j with its message and sends nothing', async (valores, id, mensagem) => {
    aberta = await abrirPagina('/configuracoes', { token: 'tok' })
    await preencher(valores)
    await salvar()
    expect(campo(`${id}-erro`).textContent.trim()).toBe(mensagem)
    expect(enviados()).toEqual([])
  })

  it('a save shows the new name in the studio card at once', async () => {
    aberta = await abrirPagina('/configuracoes', { token: 'tok' })
    expect(campo('estudio-nome').textContent.trim()).toBe('Ana Lima')
    await preencher({ 'es-nome': 'Estúdio Luz', 'es-cidade': 'Olinda', 'es-uf': 'PE' })
    await salvar()
    expect(campo('estudio-nome').textContent.trim()).toBe('Estúdio Luz')
    expect(campo('estudio-local').textContent.trim()).toBe('Olinda · PE')
  })

  it.each([
    ['the backend refuses', falha(422, 'Nome muito longo'), 'Nome muito longo'],
    ['the host fails', hostFora, 'Não foi possível salvar'],
  ])('when %s the form keeps its values and shows why', async (_caso, tratador, mensagem) => {
    backend.rotas['PUT /estudio/'] = tratador
    aberta = await abrirPagina('/configuracoes', { token: 'tok' })
    await preencher({ 'es-nome': 'Estúdio Luz' })
    await salvar()
    expect(campo('es-erro').textContent.trim()).toBe(mensagem)
    expect(campo('es-salvo')).toBeNull()
    expect(campo('es-nome').value).toBe('Estúdio Luz')
    expect(campo('estudio-nome').textContent.trim()).toBe('Ana Lima')
  })

  it('a failed load says so and keeps the form from saving blanks over the stored record', async () => {
    backend.rotas['GET /estudio/'] = falha(500, 'x')
    aberta = await abrirPagina('/configuracoes', { token: 'tok' })
    expect(document.querySelector('#es-erro-carga').textContent).toContain('Não foi possível carregar os dados do estúdio')
    expect([campo('es-nome').closest('fieldset').disabled, campo('es-salvar').disabled]).toEqual([true, true])
    await salvar()
    expect(enviados()).toEqual([])
  })
})
