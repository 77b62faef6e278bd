// The price table through the real host and backend: create, edit, deactivate (seen only with "Mostrar
// inativos") and delete a package after the confirmation.
import { describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { By, capturarTela } from '../lib/host.js'
import { aceitarConfirmacao, clicarBotao, digitar, escolher, esperarSemDialogo, irPara, usarEstudioConectado } from './clientes-ambiente.js'

// Hooks run in order only inside a suite: the platform must be up before the host starts.
describe('price table', () => {
  const { sessao } = usarEstudioConectado()

  // Read through the DOM: WebKit's WebDriver leaves ellipsis-truncated text out of getText().
  async function cartoes(driver) {
    return driver.executeScript(
      "return [...document.querySelectorAll('[data-pacote-id]')].map((c) => c.textContent.replace(/\\s+/g, ' ').trim())",
    )
  }

  async function esperarCartoes(driver, condicao, mensagem) {
    await driver.wait(async () => condicao(await cartoes(driver)), 10000, mensagem)
  }

  async function botaoDoCartao(driver, nome, texto) {
    const cartao = await driver.findElement(By.xpath(`//article[@data-pacote-id][.//h3[normalize-space(.)="${nome}"]]`))
    return cartao.findElement(By.xpath(`.//button[normalize-space(.)="${texto}" or @title="${texto}"]`))
  }

  async function criarPacote(driver, { nome, categoria, fotos, preco, extra }) {
    await clicarBotao(driver, 'Novo pacote')
    await digitar(driver, '#pc-nome', nome)
    if (categoria) await escolher(driver, '#pc-categoria', categoria)
    await digitar(driver, '#pc-fotos', fotos)
    await digitar(driver, '#pc-preco', preco)
    if (extra) await digitar(driver, '#pc-extra', extra)
    await clicarBotao(driver, 'Criar pacote', 'dialogo')
    await esperarSemDialogo(driver)
  }

  test('creates packages and reads Brazilian amounts', async () => {
    const { driver } = sessao
    await irPara(driver, '/configuracoes?aba=precos', '#pc-mostrar-inativos')
    await criarPacote(driver, { nome: 'Essencial', categoria: 'studio', fotos: '20', preco: '800,00', extra: '25,00' })
    await criarPacote(driver, { nome: 'Casamento completo', categoria: 'externo', fotos: '300', preco: '1.200,50' })
    await esperarCartoes(driver, (lista) => lista.length === 2, 'os pacotes não apareceram')
    const [essencial, casamento] = await cartoes(driver)
    assert.match(essencial, /Essencial.*Ensaio Studio.*R\$\s800,00.*20 fotos incluídas.*extra R\$\s25,00/)
    assert.match(casamento, /Casamento completo.*Ensaio Externo.*R\$\s1\.200,50.*300 fotos incluídas/)
    assert.doesNotMatch(casamento, /extra/)
  })

  test('edits a package, showing its stored numbers with a decimal comma', async () => {
    const { driver } = sessao
    await (await botaoDoCartao(driver, 'Casamento completo', 'Editar')).click()
    const preco = await driver.findElement(By.css('#pc-preco'))
    assert.equal(await preco.getAttribute('value'), '1.200,50')
    await digitar(driver, '#pc-extra', '40')
    await digitar(driver, '#pc-desc', 'Cerimônia, festa e álbum')
    await clicarBotao(driver, 'Salvar', 'dialogo')
    await esperarSemDialogo(driver)
    await esperarCartoes(driver, (lista) => lista[1]?.includes('extra R$'), 'a edição não apareceu')
    assert.match((await cartoes(driver))[1], /R\$\s1\.200,50.*extra R\$\s40,00.*Cerimônia, festa e álbum/)
    await driver.sleep(600)
    await capturarTela(driver, 'pacotes--grade')
  })

  test('a deactivated package shows only with "Mostrar inativos", and is deleted after the confirmation', async () => {
    const { driver } = sessao
    // Where every card and its right-aligned buttons sit, and what lies under the pointer once the action has
    // ended: the package stays in place (now offering "Reativar"), so a second click cannot land on another
    // card's button.
    const posicoes = () =>
      driver.executeScript(`return [...document.querySelectorAll('[data-pacote-id], [data-pacote-id] button')]
        .filter((e) => !/^(Des|Re)ativar$/.test(e.textContent.trim()))
        .map((e) => {
          const r = e.getBoundingClientRect()
          return [e.closest('[data-pacote-id]').dataset.pacoteId, e.tagName, Math.round(r.x), Math.round(r.y)].join(':')
        })`)
    const antes = await posicoes()
    const desativar = await botaoDoCartao(driver, 'Essencial', 'Desativar')
    const idEssencial = await (await desativar.findElement(By.xpath('./ancestor::article'))).getAttribute('data-pacote-id')
    await driver.actions().move({ origin: desativar }).click().perform()
    await esperarCartoes(driver, (lista) => lista[0]?.includes('Reativar'), 'a desativação não terminou')
    assert.deepEqual(await posicoes(), antes)
    const sobOPonteiro = await driver.executeScript(
      `const r = arguments[0].getBoundingClientRect()
       const alvo = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2)
       return [alvo?.closest('[data-pacote-id]')?.dataset.pacoteId, alvo?.closest('button')?.textContent.trim()]`,
      await botaoDoCartao(driver, 'Essencial', 'Reativar'),
    )
    assert.deepEqual(sobOPonteiro, [idEssencial, 'Reativar'])
    await capturarTela(driver, 'pacotes--desativado-sob-o-ponteiro')
    // Gone once the pointer leaves the cards.
    await driver.actions().move({ origin: await driver.findElement(By.css('h1, h2')) }).perform()
    await esperarCartoes(driver, (lista) => lista.length === 1, 'o pacote desativado continua visível')

    await driver.findElement(By.css('#pc-mostrar-inativos')).click()
    await esperarCartoes(driver, (lista) => lista.length === 2, 'o pacote inativo não apareceu')
    assert.match((await cartoes(driver))[0], /Essencial.*Inativo.*Reativar/)

    await (await botaoDoCartao(driver, 'Essencial', 'Excluir')).click()
    await aceitarConfirmacao(driver, 'Excluir o pacote "Essencial"? Se ele já foi usado em ensaios, prefira desativar.')
    await esperarCartoes(driver, (lista) => lista.length === 1, 'o pacote não foi excluído')
    assert.match((await cartoes(driver))[0], /Casamento completo/)
  })
})
