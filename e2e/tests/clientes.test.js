// The clients screen through the real host, backend and platform: a PF client with an address found by its
// CEP, a PJ client, an edit, a deactivation seen only with "Inativos", and a deletion after the confirmation.
import { describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { By, capturarTela, esperarElemento, esperarTexto } from '../lib/host.js'
import {
  aceitarConfirmacao,
  clicarBotao,
  digitar,
  escolher,
  esperarSemDialogo,
  irPara,
  usarEstudioConectado,
} from './clientes-ambiente.js'

// Hooks run in order only inside a suite: the platform must be up before the host starts.
describe('clients screen', () => {
  const { sessao, contexto } = usarEstudioConectado()

  // Read through the DOM: WebKit's WebDriver leaves ellipsis-truncated text out of getText().
  async function nomesNaLista(driver) {
    return driver.executeScript(
      "return [...document.querySelectorAll('[data-cliente-id]')].map((linha) => linha.querySelector('.font-medium').textContent.trim())",
    )
  }

  async function selecionar(driver, nome) {
    const linha = await driver.findElement(By.xpath(`//button[@data-cliente-id][.//span[normalize-space(.)="${nome}"]]`))
    await linha.click()
    await driver.wait(async () => (await textoDoDetalhe(driver)).includes(nome) && !(await detalheCarregando(driver)), 10000)
  }

  async function textoDoDetalhe(driver) {
    return driver.executeScript("return document.querySelector('section[aria-label=\"Detalhes do cliente\"]').textContent")
  }

  async function detalheCarregando(driver) {
    return driver.executeScript("return !!document.querySelector('[aria-busy=\"true\"]')")
  }

  test('creates a PF client whose address comes from the CEP lookup', async () => {
    const { driver } = sessao
    await irPara(driver, '/clientes', '#cl-novo')
    await esperarTexto(driver, 'Nenhum cliente ainda')
    await driver.findElement(By.css('#cl-novo')).click()
    await digitar(driver, '#cl-nome', 'Maria Oliveira')
    await digitar(driver, '#cl-cpf', '529.982.247-25')
    await digitar(driver, '#cl-telefone', '(11) 98765-4321')
    await digitar(driver, '#cl-cep', '01310100')
    await driver.wait(async () => (await driver.findElement(By.css('#cl-logradouro')).getAttribute('value')) === 'Avenida Paulista', 10000, 'o CEP não preencheu o endereço')
    assert.equal(await driver.findElement(By.css('#cl-cep')).getAttribute('value'), '01310-100')
    assert.equal(await driver.findElement(By.css('#cl-cidade')).getAttribute('value'), 'São Paulo')
    await digitar(driver, '#cl-numero', '1000')
    await clicarBotao(driver, 'Criar cliente', 'dialogo')
    await esperarSemDialogo(driver)

    await esperarTexto(driver, 'Avenida Paulista, 1000 — Bela Vista · São Paulo/SP · CEP 01310-100')
    const detalhe = await textoDoDetalhe(driver)
    assert.match(detalhe, /Maria Oliveira/)
    assert.match(detalhe, /529\.982\.247-25/)
    assert.match(detalhe, /\(11\) 98765-4321/)
    assert.match(detalhe, /Principal/)
    assert.deepEqual(contexto.cep.consultas, ['01310100'])
  })

  test('creates a PJ client and edits the PF one without a new CEP lookup', async () => {
    const { driver } = sessao
    await driver.findElement(By.css('#cl-novo')).click()
    await escolher(driver, '#cl-tipo', 'pj')
    await digitar(driver, '#cl-nome', 'Estúdio Norte')
    await digitar(driver, '#cl-cnpj', '11.222.333/0001-81')
    await digitar(driver, '#cl-razao', 'Norte Fotografia LTDA')
    await digitar(driver, '#cl-email', 'contato@norte.com.br')
    await clicarBotao(driver, 'Criar cliente', 'dialogo')
    await esperarSemDialogo(driver)
    await driver.wait(async () => (await textoDoDetalhe(driver)).includes('Norte Fotografia LTDA'), 10000, 'o cliente PJ não foi selecionado')
    assert.deepEqual(await nomesNaLista(driver), ['Estúdio Norte', 'Maria Oliveira'])

    await selecionar(driver, 'Maria Oliveira')
    await clicarBotao(driver, 'Editar')
    assert.equal(await driver.findElement(By.css('#cl-tipo')).getAttribute('disabled'), 'true')
    await digitar(driver, '#cl-email', 'maria@exemplo.com.br')
    await digitar(driver, '#cl-complemento', 'Conjunto 4')
    await clicarBotao(driver, 'Salvar', 'dialogo')
    await esperarSemDialogo(driver)
    await esperarTexto(driver, 'Avenida Paulista, 1000, Conjunto 4 — Bela Vista')
    assert.match(await textoDoDetalhe(driver), /maria@exemplo\.com\.br/)
    assert.deepEqual(contexto.cep.consultas, ['01310100'])
    // The window's snapshot trails the page by a frame or two; let the closed dialog leave the picture.
    await driver.sleep(600)
    await capturarTela(driver, 'clientes--tela-com-selecao')
  })

  test('a deactivated client is listed only with "Inativos"', async () => {
    const { driver } = sessao
    await selecionar(driver, 'Estúdio Norte')
    await clicarBotao(driver, 'Desativar')
    await driver.wait(async () => (await nomesNaLista(driver)).length === 1, 10000, 'o cliente desativado continua na lista')
    assert.deepEqual(await nomesNaLista(driver), ['Maria Oliveira'])
    assert.equal(await driver.findElement(By.css('#cl-inativos')).getText(), 'Inativos (1)')

    // The detail is taller than the window: the person scrolls back up to the list's filter.
    await driver.executeScript("document.querySelector('#cl-inativos').scrollIntoView({ block: 'center' })")
    await driver.findElement(By.css('#cl-inativos')).click()
    assert.deepEqual(await nomesNaLista(driver), ['Estúdio Norte', 'Maria Oliveira'])
    await selecionar(driver, 'Estúdio Norte')
    assert.match(await textoDoDetalhe(driver), /Inativo[\s\S]*Cliente inativo — fica fora das buscas, mas o histórico permanece\./)
  })

  test('deletes a client only after the confirmation', async () => {
    const { driver } = sessao
    await selecionar(driver, 'Maria Oliveira')
    await clicarBotao(driver, 'Excluir')
    await aceitarConfirmacao(driver, 'Excluir Maria Oliveira? Isso apaga os dados e endereços. Se o cliente tem ensaios, prefira "Desativar".')
    await esperarTexto(driver, 'Selecione um cliente pra ver os detalhes')
    assert.deepEqual(await nomesNaLista(driver), ['Estúdio Norte'])
    await esperarElemento(driver, '#cl-novo')
  })
})
