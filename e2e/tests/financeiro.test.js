// The finance book through the real host and backend: a receivable and a payable typed in, paid in full,
// reopened, paid in part (the rest still to receive), a contract instalment cancelled and an expense deleted
// after their confirmations, the months crossing a year, a category added and deactivated in the settings,
// and the twelve-month report. The entries the contracts and the online shop book are written straight
// into the studio database, as those modules do.
import { describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { readdirSync } from 'node:fs'
import { join } from 'node:path'
import { By, capturarTela } from '../lib/host.js'
import { aceitarConfirmacao, clicarBotao, digitar, esperarSemDialogo, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const hoje = new Date()
const doisDigitos = (n) => String(n).padStart(2, '0')
const isoDe = (data) => `${data.getFullYear()}-${doisDigitos(data.getMonth() + 1)}-${doisDigitos(data.getDate())}`
const hojeIso = isoDe(hoje)
const mesPassado = isoDe(new Date(hoje.getFullYear(), hoje.getMonth() - 1, 10))

function bancoDoEstudio(pasta) {
  for (const item of readdirSync(pasta, { recursive: true })) if (String(item).endsWith('estudix.db')) return join(pasta, String(item))
  throw new Error('banco do estúdio não encontrado')
}

describe('finance', () => {
  const { sessao } = usarEstudioConectado()

  async function linhas(driver) {
    return driver.executeScript(
      "return [...document.querySelectorAll('[data-lancamento-id]')].map((l) => l.textContent.replace(/\\s+/g, ' ').trim())",
    )
  }
  async function esperarLinhas(driver, condicao, mensagem) {
    await driver.wait(async () => condicao(await linhas(driver)), 10000, mensagem)
  }
  async function textoDe(driver, seletor) {
    return driver.executeScript(`return document.querySelector('${seletor}')?.textContent.replace(/\\s+/g, ' ').trim() ?? ''`)
  }
  async function acaoDaLinha(driver, descricao, acao) {
    const linha = await driver.findElement(By.xpath(`//tr[@data-lancamento-id][.//p[normalize-space(.)="${descricao}"]]`))
    return linha.findElement(By.css(`[data-acao="${acao}"]`))
  }
  async function clicarAcao(driver, descricao, acao) {
    const botao = await acaoDaLinha(driver, descricao, acao)
    // Secondary row actions appear on hover; a script click reaches them as the mouse would.
    await driver.executeScript('arguments[0].click()', botao)
  }

  test('types in a receivable of 1.500,50 and a payable, pays, reopens and pays part of it', async () => {
    const { driver } = sessao
    await irPara(driver, '/financeiro', '#fin-receber')
    execFileSync('sqlite3', [
      bancoDoEstudio(sessao.pastaEstudix),
      `INSERT INTO lancamentos (tipo, descricao, valor_centavos, vencimento, status, contrato_id, parcela_numero,
         parcela_total, origem, categoria_id, criado_em)
       VALUES ('receber', 'Parcela · Contrato #0003', 45000, '${hojeIso}', 'pendente', 3, 1, 2, 'contrato',
         (SELECT id FROM categorias_financeiras WHERE chave = 'parcela'), '${hojeIso}T09:00:00'),
       ('receber', 'Sinal · Contrato #0002', 20000, '${mesPassado}', 'pendente', 2, NULL, NULL, 'contrato',
         (SELECT id FROM categorias_financeiras WHERE chave = 'sinal'), '${hojeIso}T09:00:00');
       INSERT INTO lancamentos (tipo, descricao, valor_centavos, vencimento, status, pago_em, origem, pedido_plataforma,
         observacoes, categoria_id, criado_em)
       VALUES ('receber', 'Venda na vitrine · pedido #1042', 8550, '${hojeIso}', 'pago', '${hojeIso}', 'vitrine', 'p-1042',
         '3 fotos · Corrida da Ponte', (SELECT id FROM categorias_financeiras WHERE chave = 'venda_vitrine'), '${hojeIso}T09:00:00');`,
    ])
    await driver.navigate().refresh()
    await esperarLinhas(driver, (lista) => lista.length === 2, 'os lançamentos automáticos não apareceram')
    assert.match(await textoDe(driver, '[data-teste="cartao-atrasado"]'), /R\$\s200,00\s*1 a receber vencido · cobrar/)

    await clicarBotao(driver, 'Receber')
    await digitar(driver, '#ln-descricao', 'Ensaio gestante')
    await digitar(driver, '#ln-valor', '1.500,50')
    await clicarBotao(driver, 'Lançar', 'dialogo')
    await esperarSemDialogo(driver)
    await clicarBotao(driver, 'Pagar')
    await digitar(driver, '#ln-descricao', 'Aluguel do estúdio')
    await digitar(driver, '#ln-valor', '800')
    await digitar(driver, '#ln-vencimento', hojeIso.split('-').reverse().join('/'))
    await driver.findElement(By.xpath('//select[@id="ln-categoria"]/option[normalize-space(.)="Aluguel"]')).click()
    await clicarBotao(driver, 'Lançar', 'dialogo')
    await esperarSemDialogo(driver)
    await esperarLinhas(driver, (lista) => lista.length === 4, 'os novos lançamentos não apareceram')
    const todas = await linhas(driver)
    assert.ok(todas.some((l) => /Ensaio gestante.*\+ R\$\s1\.500,50.*Pendente/.test(l)), todas.join('\n'))
    assert.ok(todas.some((l) => /Aluguel do estúdio.*Aluguel.*− R\$\s800,00/.test(l)), todas.join('\n'))
    assert.ok(todas.some((l) => /Venda na vitrine · pedido #1042\s*Vitrine\s*3 fotos · Corrida da Ponte.*Pago.*pela web/.test(l)))

    await clicarAcao(driver, 'Ensaio gestante', 'pagar')
    assert.equal(await (await driver.findElement(By.css('#pg-valor'))).getAttribute('value'), '1.500,50')
    await clicarBotao(driver, 'Confirmar', 'dialogo')
    await esperarSemDialogo(driver)
    await esperarLinhas(driver, (lista) => lista.some((l) => /Ensaio gestante.*Pago.*Pix/.test(l)), 'o recebimento não apareceu')

    await clicarAcao(driver, 'Ensaio gestante', 'reabrir')
    await esperarLinhas(driver, (lista) => lista.some((l) => /Ensaio gestante.*Pendente/.test(l)), 'não reabriu')

    await clicarAcao(driver, 'Ensaio gestante', 'pagar')
    await digitar(driver, '#pg-valor', '1.000,00')
    await clicarBotao(driver, 'Confirmar', 'dialogo')
    await esperarSemDialogo(driver)
    await esperarLinhas(driver, (lista) => lista.length === 5, 'o restante não apareceu')
    const depois = await linhas(driver)
    assert.ok(depois.some((l) => /Ensaio gestante.*\+ R\$\s1\.000,00.*Pago/.test(l)), depois.join('\n'))
    assert.ok(depois.some((l) => /Ensaio gestante.*\+ R\$\s500,50.*Pendente/.test(l)), depois.join('\n'))
    assert.match(await textoDe(driver, '[data-teste="cartao-a_receber"]'), /R\$\s950,50/)
    assert.match(await textoDe(driver, '[data-teste="cartao-recebido"]'), /R\$\s1\.085,50/)
    // The window repaints a moment after the dialog leaves the page.
    await driver.sleep(1500)
    await capturarTela(driver, 'financeiro--mes')
  })

  test('cancels a contract instalment and deletes an expense after their confirmations', async () => {
    const { driver } = sessao
    await clicarAcao(driver, 'Parcela · Contrato #0003', 'cancelar')
    await aceitarConfirmacao(driver, 'Cancelar "Parcela · Contrato #0003"?')
    await esperarLinhas(driver, (lista) => !lista.some((l) => l.includes('Contrato #0003')), 'a parcela cancelada continua listada')

    await clicarAcao(driver, 'Aluguel do estúdio', 'excluir')
    await aceitarConfirmacao(driver, 'Excluir "Aluguel do estúdio"?')
    await esperarLinhas(driver, (lista) => !lista.some((l) => l.includes('Aluguel do estúdio')), 'a despesa não foi excluída')

    await clicarBotao(driver, 'Cancelado')
    await esperarLinhas(driver, (lista) => lista.length === 1 && lista[0].includes('Contrato #0003'), 'o filtro Cancelado não a mostrou')
    await clicarBotao(driver, 'Tudo')
    assert.match(await textoDe(driver, '[data-teste="rodape-livro"]'), /^3 lançamentos · Soma dos listados: a receber − a pagar\s*R\$\s1\.586,00$/)
  })

  test('goes back from January to December of the year before', async () => {
    const { driver } = sessao
    for (let i = hoje.getMonth(); i > 0; i -= 1) await driver.findElement(By.css('#fin-mes-anterior')).click()
    await driver.wait(async () => (await textoDe(driver, '#fin-mes')) === `Janeiro de ${hoje.getFullYear()}`, 10000)
    await driver.findElement(By.css('#fin-mes-anterior')).click()
    await driver.wait(async () => (await textoDe(driver, '#fin-mes')) === `Dezembro de ${hoje.getFullYear() - 1}`, 10000)
    await driver.wait(async () => (await textoDe(driver, 'main')).includes('Nada por aqui'), 10000, 'o mês vazio não apareceu')
  })

  test('adds and deactivates a category, which the entry dialog then leaves out', async () => {
    const { driver } = sessao
    await irPara(driver, '/configuracoes?aba=financeiro', '#cat-pagar')
    await digitar(driver, '#cat-pagar', 'Combustível')
    await driver.findElement(By.xpath('//*[@data-tipo="pagar"]//button[normalize-space(.)="Adicionar"]')).click()
    const linha = By.xpath('//li[@data-categoria-id][.//button[normalize-space(.)="Combustível"]]')
    await driver.wait(async () => (await driver.findElements(linha)).length === 1, 10000, 'a categoria não apareceu')
    await (await driver.findElement(linha)).findElement(By.xpath('.//button[normalize-space(.)="Inativar"]')).click()
    await driver.wait(async () => (await (await driver.findElement(linha)).getAttribute('class')).includes('opacity-50'), 10000)
    await capturarTela(driver, 'financeiro--categorias')

    await irPara(driver, '/financeiro', '#fin-pagar')
    await clicarBotao(driver, 'Pagar')
    const opcoes = await driver.executeScript("return [...document.querySelectorAll('#ln-categoria option')].map((o) => o.textContent.trim())")
    assert.ok(opcoes.includes('Aluguel') && !opcoes.includes('Combustível'), opcoes.join(', '))
    await clicarBotao(driver, 'Cancelar', 'dialogo')
    await esperarSemDialogo(driver)
  })

  test('shows the twelve-month report', async () => {
    const { driver } = sessao
    await driver.findElement(By.css('#fin-aba-resumo')).click()
    await driver.wait(async () => (await textoDe(driver, 'main')).includes('Mês a mês'), 10000, 'o resumo não apareceu')
    const texto = await textoDe(driver, 'main')
    assert.match(texto, /Receita \(12 meses\)\s*R\$\s1\.085,50\s*recebido/)
    assert.match(texto, /Receita por categoria.*Venda na vitrine\s*R\$\s85,50 · 8%/)
    assert.match(texto, /Nenhuma despesa paga ainda/)
    assert.equal((await driver.findElements(By.css('svg [data-barra="receita"]'))).length, 1)
    await driver.sleep(400)
    await capturarTela(driver, 'financeiro--relatorio')
  })

  // Paid today for a due date two months ahead: this month's cash, so this month lists it and "Recebido no
  // mês" shows the row its figure sums; a payment dated tomorrow is refused on the page.
  test('a payment made this month for a later month is listed in this month, under the card that sums it', async () => {
    const { driver } = sessao
    await irPara(driver, '/financeiro', '#fin-receber')
    const adiante = new Date(hoje.getFullYear(), hoje.getMonth() + 2, 10)
    const amanha = new Date(hoje.getFullYear(), hoje.getMonth(), hoje.getDate() + 1)
    const br = (data) => isoDe(data).split('-').reverse().join('/')
    await clicarBotao(driver, 'Receber')
    await digitar(driver, '#ln-descricao', 'Parcela 3/3 · Noivos')
    await digitar(driver, '#ln-valor', '233,34')
    await digitar(driver, '#ln-vencimento', br(adiante))
    await clicarBotao(driver, 'Lançar', 'dialogo')
    await esperarSemDialogo(driver)
    for (let i = 0; i < 2; i += 1) await driver.findElement(By.css('#fin-mes-seguinte')).click()
    await esperarLinhas(driver, (lista) => lista.some((l) => l.includes('Parcela 3/3 · Noivos')), 'a parcela não apareceu no mês dela')

    await clicarAcao(driver, 'Parcela 3/3 · Noivos', 'pagar')
    await digitar(driver, '#pg-data', br(amanha))
    await clicarBotao(driver, 'Confirmar', 'dialogo')
    await driver.wait(async () => (await textoDe(driver, '[role="dialog"]')).includes('A data do pagamento não pode ser depois de hoje'), 10000)
    await digitar(driver, '#pg-data', br(hoje))
    await clicarBotao(driver, 'Confirmar', 'dialogo')
    await esperarSemDialogo(driver)

    for (let i = 0; i < 2; i += 1) await driver.findElement(By.css('#fin-mes-anterior')).click()
    await esperarLinhas(driver, (lista) => lista.some((l) => /Parcela 3\/3 · Noivos.*pago neste mês, vence em outro/.test(l)),
      'o pagamento feito neste mês não apareceu neste mês')
    assert.match(await textoDe(driver, '[data-teste="cartao-recebido"]'), /R\$\s1\.318,84/)
    await driver.findElement(By.css('[data-teste="cartao-recebido"]')).click()
    await esperarLinhas(driver, (lista) => lista.length === 3, 'o cartão não listou os recebimentos do mês')
    assert.match(await textoDe(driver, '[data-teste="rodape-livro"]'),
      /^3 lançamentos · Soma: recebimentos com data de pagamento no mês\s*R\$\s1\.318,84$/)
    await driver.sleep(400)
    await capturarTela(driver, 'financeiro--recebido-no-mes')
  })
})
