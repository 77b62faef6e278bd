// The agenda through the real window: a session booked from the week grid at a client's address, its block
// and month mark, the clash warning (none back to back), a 23:30–00:30 refusal with nothing sent, "Realizado →
// criar ensaio" creating one session only, cancel and delete, the export to a chosen folder read back by an
// iCalendar library, and everything still there after a restart.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import ICAL from 'ical.js'
import { By, capturarTela, esperarElemento, esperarPagina, iniciarHost, until } from '../lib/host.js'
import { responderDialogos } from '../lib/dialogos.js'
import { aceitarConfirmacao, apiPelaPagina, clicarBotao, digitar, entrar, esperarSemDialogo, irPara, iniciarPlataforma } from './clientes-ambiente.js'

describe('agenda', () => {
  const dados = mkdtempSync(join(tmpdir(), 'estudix-e2e-agenda-'))
  const pastaExportacao = mkdtempSync(join(tmpdir(), 'estudix-e2e-ics-'))
  const ctx = { plataforma: null, host: null, driver: null, quarta: null }

  async function abrirHost() {
    ctx.host = await iniciarHost({ dados, ambiente: { ESTUDIX_PLATAFORMA_URL: ctx.plataforma.url, TZ: 'America/Sao_Paulo' } })
    ctx.driver = ctx.host.driver
    await esperarPagina(ctx.driver)
  }

  before(async () => {
    ctx.plataforma = await iniciarPlataforma()
    await abrirHost()
    await entrar(ctx.driver, ctx.plataforma.conta)
  })
  after(async () => {
    await ctx.host?.encerrar()
    ctx.plataforma?.parar()
    rmSync(dados, { recursive: true, force: true })
    rmSync(pastaExportacao, { recursive: true, force: true })
  })

  // WebKit paints a change a moment after the DOM has it; a screenshot taken at once shows the frame before.
  async function fotografar(driver, nome) {
    // The hour grid scrolls by itself: bring the first block into view.
    await driver.executeScript("document.querySelector('[data-bloco]')?.scrollIntoView({ block: 'center' })")
    await driver.sleep(1500)
    await capturarTela(driver, nome)
  }

  // A backend call as the page makes it, through the current window (a restart opens a new one).
  const api = (method, path, body) => apiPelaPagina(ctx.driver, method, path, body)
  async function semana() {
    const { corpo } = await api('GET', `/agendamentos/?de=${ctx.quarta}T00:00:00&ate=${ctx.quarta}T23:59:00`)
    return corpo
  }
  const texto = () => ctx.driver.executeScript("return document.body.innerText")
  async function esperarTextoNaTela(trecho, mensagem) {
    await ctx.driver.wait(async () => (await texto()).includes(trecho), 10000, mensagem ?? `"${trecho}" não apareceu`)
  }
  async function escolherOpcao(seletor, rotulo) {
    await ctx.driver.findElement(By.xpath(`//select[@id="${seletor}"]/option[normalize-space(.)="${rotulo}"]`)).click()
  }

  test('books a session from Wednesday 14:00 of the week grid at the client\'s address', async () => {
    const { driver } = ctx
    const cliente = await api('POST', '/clientes/', {
      tipo: 'pf', nome: 'Marina Costa', email: null, telefone: null, observacoes: null,
      pf: { cpf: '52998224725', rg: null, data_nascimento: null }, pj: null,
      enderecos: [{ rotulo: 'Casa', cep: null, logradouro: 'Rua das Flores', numero: '10', complemento: null,
        bairro: null, cidade: 'Niterói', uf: 'RJ', principal: true }],
    })
    assert.equal(cliente.status, 201)

    await irPara(driver, '/agenda', '[data-calendario-mes]')
    await fotografar(driver, 'agenda--mes-vazio')
    await driver.findElement(By.css('[data-modo="semana"]')).click()
    const cabecalhos = await driver.wait(async () => {
      const lista = await driver.findElements(By.css('[data-cabecalho-dia]'))
      return lista.length === 7 ? lista : null
    }, 10000)
    ctx.quarta = await cabecalhos[2].getAttribute('data-cabecalho-dia')
    await driver.findElement(By.css(`[data-celula="${ctx.quarta}T14"]`)).click()
    await esperarElemento(driver, '#ag-titulo')
    assert.equal(await driver.findElement(By.css('#ag-inicio')).getAttribute('value'), '14:00')
    assert.equal(await driver.findElement(By.css('#ag-fim')).getAttribute('value'), '15:00')
    await digitar(driver, '#ag-titulo', 'Ensaio gestante')
    await escolherOpcao('ag-cliente', 'Marina Costa')
    await driver.wait(async () => (await driver.findElements(By.css('#ag-endereco'))).length === 1, 10000, 'os endereços não vieram')
    await driver.wait(async () => {
      const escolhido = await driver.executeScript("const s = document.getElementById('ag-endereco'); return s.options[s.selectedIndex].text")
      return escolhido.trim() === 'Casa — Rua das Flores, 10 · Niterói/RJ'
    }, 10000, 'o endereço principal não foi escolhido')
    await clicarBotao(driver, 'Criar compromisso', 'dialogo')
    await esperarSemDialogo(driver)

    const bloco = await esperarElemento(driver, '[data-bloco]')
    const estilo = await driver.executeScript('const b = arguments[0]; return [b.style.top, b.style.height]', bloco)
    assert.deepEqual(estilo, ['392px', '54px']) // (14 − 7) × 56; 1 h × 56 − 2
    const [rBloco, rCabecalho] = [await bloco.getRect(), await cabecalhos[2].getRect()]
    assert.ok(rBloco.x >= rCabecalho.x && rBloco.x < rCabecalho.x + rCabecalho.width, 'o bloco não está na coluna de quarta')
    assert.match(await bloco.getAttribute('textContent'), /Ensaio gestante.*14:00–15:00 · Marina Costa/)
    await fotografar(driver, 'agenda--semana')

    await driver.findElement(By.css('[data-modo="mes"]')).click()
    const pontos = await driver.wait(async () => {
      const lista = await driver.findElements(By.css(`[data-dia="${ctx.quarta}"] [data-ponto]`))
      return lista.length ? lista : null
    }, 10000, 'a marca do dia não apareceu no mês')
    assert.equal(pontos.length, 1)
    assert.match(await pontos[0].getAttribute('class'), /bg-wine-tint/)
    await fotografar(driver, 'agenda--mes')
  })

  test('warns of an overlapping meeting, not of a back-to-back one, and books it', async () => {
    const { driver } = ctx
    await driver.findElement(By.css(`[data-dia="${ctx.quarta}"]`)).click()
    await clicarBotao(driver, 'Novo compromisso')
    await esperarElemento(driver, '#ag-titulo')
    await escolherOpcao('ag-tipo', 'Reunião')
    await digitar(driver, '#ag-titulo', 'Reunião de orçamento')
    // Dates are typed dd/mm/aaaa whatever the machine's locale.
    await digitar(driver, '#ag-data', ctx.quarta.split('-').reverse().join('/'))
    await digitar(driver, '#ag-inicio', '14:30')
    await digitar(driver, '#ag-fim', '15:00')
    await esperarTextoNaTela('Esse horário cruza com outro compromisso', 'o aviso de conflito não apareceu')
    assert.ok((await texto()).includes('14:00–15:00 · Ensaio gestante — Marina Costa'))

    await digitar(driver, '#ag-inicio', '15:00')
    await digitar(driver, '#ag-fim', '15:30')
    await driver.wait(async () => !(await texto()).includes('Esse horário cruza'), 10000, 'o aviso ficou para um horário encostado')
    await clicarBotao(driver, 'Criar compromisso', 'dialogo')
    await esperarSemDialogo(driver)
    await driver.wait(async () => (await semana()).length === 2, 10000, 'a reunião não foi criada')
  })

  test('refuses 23:30 to 00:30 on the page and sends nothing', async () => {
    const { driver } = ctx
    await clicarBotao(driver, 'Novo compromisso')
    await digitar(driver, '#ag-titulo', 'Tarde demais')
    await digitar(driver, '#ag-inicio', '23:30')
    // A new appointment's kind sets its length from the start: a session from 23:30 ends at 00:30.
    await escolherOpcao('ag-tipo', 'Reunião')
    await escolherOpcao('ag-tipo', 'Sessão')
    assert.equal(await driver.findElement(By.css('#ag-fim')).getAttribute('value'), '00:30')
    await clicarBotao(driver, 'Criar compromisso', 'dialogo')
    await esperarTextoNaTela('O fim precisa ser depois do início')
    await fotografar(driver, 'agenda--fim-antes-do-inicio')
    // Escape closes the dialog, asking first since the form was filled in.
    await driver.findElement(By.css('body')).sendKeys('\uE00C')
    await aceitarConfirmacao(driver, 'Descartar as alterações?')
    await esperarSemDialogo(driver)
    assert.equal((await semana()).length, 2)
  })

  test('marks the session done creating exactly one session, even clicked twice', async () => {
    const { driver } = ctx
    await driver.findElement(By.css('[data-modo="dia"]')).click()
    const item = await driver.wait(until.elementLocated(By.xpath('//*[@data-item-dia][contains(., "Ensaio gestante")]')), 10000)
    await item.click()
    const botao = await driver.wait(
      until.elementLocated(By.xpath('//*[@role="dialog"]//button[normalize-space(.)="Realizado → criar ensaio"]')), 10000)
    // Two clicks as fast as a person's double click; the second finds the button busy or the dialog gone.
    await driver.executeScript('arguments[0].click(); arguments[0].click()', botao)
    await esperarSemDialogo(driver)
    const sessao = (await semana()).find((a) => a.titulo === 'Ensaio gestante')
    assert.equal(sessao.status, 'realizado')
    assert.ok(sessao.ensaio_id)
    const outra = await api('POST', `/agendamentos/${sessao.id}/realizar`, { criar_ensaio: true })
    assert.equal(outra.status, 409)

    await driver.findElement(By.xpath('//*[@data-item-dia][contains(., "Ensaio gestante")]')).click()
    await esperarTextoNaTela('Ensaio criado')
    const botoes = await driver.findElements(By.xpath('//*[@role="dialog"]//button[contains(., "Realizado")]'))
    assert.equal(botoes.length, 0)
    await fotografar(driver, 'agenda--dia-ensaio-criado')
    await driver.findElement(By.css('body')).sendKeys('\uE00C')
    await esperarSemDialogo(driver)
  })

  test('exports the shown week to a chosen folder as a calendar an iCalendar library reads', async () => {
    const { driver } = ctx
    await driver.findElement(By.css('[data-modo="semana"]')).click()
    await esperarElemento(driver, '[data-bloco]')
    responderDialogos(pastaExportacao)
    await clicarBotao(driver, 'Exportar agenda')
    await esperarTextoNaTela('Agenda exportada')
    const arquivo = (await texto()).match(/(\/\S+\.ics)/)[1]
    assert.ok(arquivo.startsWith(pastaExportacao))

    const calendario = new ICAL.Component(ICAL.parse(readFileSync(arquivo, 'utf8')))
    const zona = calendario.getFirstSubcomponent('vtimezone')
    assert.equal(zona.getFirstPropertyValue('tzid'), 'America/Sao_Paulo')
    ICAL.TimezoneService.register(zona)
    const eventos = calendario.getAllSubcomponents('vevent').map((v) => new ICAL.Event(v))
    const resumo = eventos
      .map((e) => [e.summary, e.startDate.toString(), e.endDate.toString(), e.location, e.startDate.zone.tzid])
      .sort()
    assert.deepEqual(resumo, [
      ['Ensaio gestante', `${ctx.quarta}T14:00:00`, `${ctx.quarta}T15:00:00`, 'Casa — Rua das Flores, 10 · Niterói/RJ', 'America/Sao_Paulo'],
      ['Reunião de orçamento', `${ctx.quarta}T15:00:00`, `${ctx.quarta}T15:30:00`, null, 'America/Sao_Paulo'],
    ])
    // The zone is the machine's: 14:00 in São Paulo is 17:00 UTC.
    const sessao = eventos.find((e) => e.summary === 'Ensaio gestante')
    const utc = sessao.startDate.convertToZone(ICAL.Timezone.utcTimezone)
    assert.equal(utc.hour, 17)
  })

  test('cancels the meeting, then deletes it after the confirmation', async () => {
    const { driver } = ctx
    const bloco = await driver.findElement(By.xpath('//*[@data-bloco][contains(., "Reunião de orçamento")]'))
    await bloco.click()
    await clicarBotao(driver, 'Cancelar compromisso', 'dialogo')
    await esperarSemDialogo(driver)
    await driver.wait(async () => {
      const b = await driver.findElement(By.xpath('//*[@data-bloco][contains(., "Reunião de orçamento")]'))
      return /line-through/.test(await b.getAttribute('class'))
    }, 10000, 'o bloco cancelado não ficou riscado')
    await fotografar(driver, 'agenda--semana-cancelado')

    await driver.findElement(By.xpath('//*[@data-bloco][contains(., "Reunião de orçamento")]')).click()
    await clicarBotao(driver, 'Excluir', 'dialogo')
    await aceitarConfirmacao(driver, 'Excluir este compromisso? Pra desmarcar mantendo o histórico, use "Cancelar compromisso".')
    await esperarSemDialogo(driver)
    await driver.wait(async () => (await semana()).length === 1, 10000, 'a reunião não foi excluída')
  })

  test('everything is still there after a restart', async () => {
    await ctx.host.encerrar()
    await abrirHost()
    const { driver } = ctx
    await driver.get('estudix://app/agenda')
    await driver.wait(async () => {
      const url = await driver.getCurrentUrl()
      return url.includes('/login') || (await driver.findElements(By.css('[data-calendario-mes]'))).length > 0
    }, 15000)
    if ((await driver.getCurrentUrl()).includes('/login')) {
      await entrar(driver, ctx.plataforma.conta)
      await irPara(driver, '/agenda', '[data-calendario-mes]')
    }
    await driver.findElement(By.css('[data-modo="semana"]')).click()
    const bloco = await esperarElemento(driver, '[data-bloco]')
    assert.match(await bloco.getAttribute('textContent'), /Ensaio gestante.*14:00–15:00 · Marina Costa/)
    assert.equal((await driver.findElements(By.css('[data-bloco]'))).length, 1)
    await fotografar(driver, 'agenda--depois-de-reiniciar')
  })
})
