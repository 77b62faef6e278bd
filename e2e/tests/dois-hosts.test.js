// Two copies of the program at once, as two studios on one machine (or two test runs) would have them: each
// with its own data folder and its own backend port, both signing in and seeing only their own clients.
import { after, before, test } from 'node:test'
import assert from 'node:assert/strict'
import { esperarPagina, iniciarHost } from '../lib/host.js'
import { apiDoEstudio, entrar, iniciarPlataforma, irPara } from './clientes-ambiente.js'

let plataforma
const janelas = []
before(async () => {
  plataforma = await iniciarPlataforma()
  const ambiente = { ESTUDIX_PLATAFORMA_URL: plataforma.url }
  janelas.push(...(await Promise.all([iniciarHost({ ambiente }), iniciarHost({ ambiente })])))
})
after(async () => {
  await Promise.all(janelas.map((janela) => janela.encerrar()))
  plataforma?.parar()
})

test('two hosts run side by side, each signed in to its own backend', async () => {
  const [a, b] = janelas
  assert.notEqual(a.portaBackend, b.portaBackend)
  assert.notEqual(a.dados, b.dados)
  await Promise.all(janelas.map(async (janela, i) => {
    await esperarPagina(janela.driver)
    await entrar(janela.driver, plataforma.conta)
    await apiDoEstudio(janela)('POST', '/clientes/', {
      tipo: 'pf', nome: `Cliente da janela ${i + 1}`, email: null, telefone: null, observacoes: null,
      pf: { cpf: ['52998224725', '11144477735'][i], rg: null, data_nascimento: null }, pj: null, enderecos: [],
    })
  }))
  for (const [i, janela] of janelas.entries()) {
    await irPara(janela.driver, '/clientes', '[data-cliente-id]')
    const nomes = await janela.driver.executeScript(
      "return [...document.querySelectorAll('[data-cliente-id]')].map((l) => l.querySelector('.font-medium').textContent.trim())")
    assert.deepEqual(nomes, [`Cliente da janela ${i + 1}`])
  }
})
