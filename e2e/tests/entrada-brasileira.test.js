// Brazilian input habits and dialog manners through the real window: a pasted CEP, an amount with a decimal
// point, a date typed dd/mm/aaaa, a duplicate CPF, and a dialog that keeps focus and asks before losing changes.
import { describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { By, Key, until } from 'selenium-webdriver'
import { esperarElemento } from '../lib/host.js'
import { clicarBotao, digitar, esperarSemDialogo, irPara, usarEstudioConectado } from './clientes-ambiente.js'

describe('Brazilian input and dialogs', () => {
  const { sessao } = usarEstudioConectado()

  async function novoCliente(driver) {
    await irPara(driver, '/clientes', '[data-teste="cartao-pj"]')
    await clicarBotao(driver, 'Novo cliente')
    return esperarElemento(driver, '#cl-nome')
  }

  async function textoDoAlerta(driver) {
    await driver.wait(until.alertIsPresent(), 5000, 'nenhuma confirmação apareceu')
    return (await driver.switchTo().alert()).getText()
  }

  test('a CEP pasted with dots and blanks fills the address', async () => {
    const { driver } = sessao
    await novoCliente(driver)
    // What a paste does: the whole text lands at once, with one input event.
    await driver.executeScript(`const campo = document.querySelector('#cl-cep')
      campo.value = ' 01.310-100 '
      campo.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste', bubbles: true }))`)
    await driver.wait(async () => (await driver.findElement(By.css('#cl-logradouro')).getAttribute('value')) === 'Avenida Paulista',
      10000, 'o endereço não foi preenchido')
    assert.equal(await driver.findElement(By.css('#cl-cep')).getAttribute('value'), '01310-100')
  })

  test('Esc on a filled client form asks before discarding; Tab never leaves the dialog', async () => {
    const { driver } = sessao
    const nome = await driver.findElement(By.css('#cl-nome'))
    await nome.sendKeys('Rascunho')
    for (let i = 0; i < 40; i += 1) {
      await driver.switchTo().activeElement().sendKeys(Key.TAB)
      const dentro = await driver.executeScript("return !!document.activeElement.closest('[role=\"dialog\"]')")
      assert.ok(dentro, `o foco saiu do diálogo depois de ${i + 1} Tab`)
    }
    await driver.switchTo().activeElement().sendKeys(Key.ESCAPE)
    assert.equal(await textoDoAlerta(driver), 'Descartar as alterações?')
    await driver.switchTo().alert().dismiss()
    assert.equal(await driver.findElement(By.css('#cl-nome')).getAttribute('value'), 'Rascunho')
    await driver.findElement(By.css('#cl-nome')).sendKeys(Key.ESCAPE)
    await driver.switchTo().alert().accept()
    await esperarSemDialogo(driver)
  })

  test('a date typed 15/03/1990 is kept, and a duplicate CPF warns naming the client', async () => {
    const { driver } = sessao
    await novoCliente(driver)
    await digitar(driver, '#cl-nome', 'Ângela Gonçalves')
    await digitar(driver, '#cl-cpf', '52998224725')
    await digitar(driver, '#cl-nascimento', '15031990')
    await clicarBotao(driver, 'Criar cliente', 'dialogo')
    await esperarSemDialogo(driver)
    await clicarBotao(driver, 'Editar')
    assert.equal(await (await esperarElemento(driver, '#cl-nascimento')).getAttribute('value'), '15/03/1990')
    assert.equal(await driver.findElement(By.css('#cl-cpf')).getAttribute('value'), '529.982.247-25')
    await driver.findElement(By.css('#cl-nome')).sendKeys(Key.ESCAPE)
    await esperarSemDialogo(driver)

    await novoCliente(driver)
    await digitar(driver, '#cl-nome', 'Outra Pessoa')
    await digitar(driver, '#cl-cpf', '529.982.247-25')
    await clicarBotao(driver, 'Criar cliente', 'dialogo')
    assert.equal(await textoDoAlerta(driver),
      'Este CPF já está cadastrado para o cliente Ângela Gonçalves. Salvar mesmo assim?')
    await driver.switchTo().alert().dismiss()
    assert.ok(await driver.findElement(By.css('#cl-nome')).isDisplayed(), 'o diálogo fechou sem salvar')
  })

  test('"800.00" saves R$ 800,00', async () => {
    const { driver } = sessao
    await driver.switchTo().activeElement().sendKeys(Key.ESCAPE)
    await driver.switchTo().alert().accept().catch(() => {})
    await irPara(driver, '/configuracoes?aba=precos', '#pc-mostrar-inativos')
    await clicarBotao(driver, 'Novo pacote')
    await digitar(driver, '#pc-nome', 'Ponto decimal')
    await digitar(driver, '#pc-fotos', '10')
    await digitar(driver, '#pc-preco', '800.00')
    await clicarBotao(driver, 'Criar pacote', 'dialogo')
    await esperarSemDialogo(driver)
    const cartao = await driver.wait(
      async () => driver.executeScript(
        "return [...document.querySelectorAll('[data-pacote-id]')].map((c) => c.textContent.replace(/\\\\s+/g, ' ')).find((t) => t.includes('Ponto decimal'))"),
      10000, 'o pacote não apareceu')
    assert.match(cartao, /R\$\s800,00/)
  })
})
