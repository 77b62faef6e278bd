// Quotes and contracts answered from the client's phone: the real window sends them to the real platform,
// Chromium at a phone's size chooses option 2 and signs, and the desktop books each once through its sync:
// the session and appointment of the chosen option; the deposit and instalments of the contract, and the
// evidence on its printout (--imprimir-em-pdf, read with pdftotext).
import { after, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, capturarTela, esperarElemento, esperarTexto } from '../lib/host.js'
import { iniciarNavegador } from '../lib/navegador.js'
import { apiPelaPagina, clicarBotao, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const pastaPdf = mkdtempSync(join(tmpdir(), 'estudix-pdf-'))
const pastaCapturas = process.env.ESTUDIX_CAPTURAS_ASSINATURA ?? join(pastaPdf, 'capturas')
mkdirSync(pastaCapturas, { recursive: true })

async function capturarCelular(driver, nome) {
  writeFileSync(join(pastaCapturas, `${nome}.png`), await driver.takeScreenshot(), 'base64')
}

// The desktop's own sync runs when the window starts: a reload brings the answers with the bell and toast.
async function sincronizarPelaJanela(driver, textoDoAviso) {
  await driver.navigate().refresh()
  const aviso = await esperarElemento(driver, '#aviso-documento', 20000)
  assert.match(await aviso.getText(), new RegExp(textoDoAviso))
  return aviso
}

async function lancamentosDoContrato(driver, id) {
  const lista = []
  for (const [ano, mes] of [[2026, 12], [2027, 1], [2027, 2], [2027, 3], [2027, 4]]) {
    const doMes = (await apiPelaPagina(driver, 'GET', `/financeiro/?ano=${ano}&mes=${mes}`)).corpo
    lista.push(...doMes.filter((l) => String(l.contrato_id) === String(id)))
  }
  return lista.map((l) => l.valor)
}

describe('a quote chosen and a contract signed from the client phone', () => {
  const { sessao } = usarEstudioConectado({ argumentos: [`--imprimir-em-pdf=${pastaPdf}`] })
  const estado = {}
  let celular = null
  after(async () => {
    await celular?.encerrar()
    rmSync(pastaPdf, { recursive: true, force: true })
  })

  test('option 2 chosen on the phone becomes the session and appointment on the desktop', async () => {
    const { driver } = sessao
    await irPara(driver, '/orcamentos', 'main')
    const cliente = await apiPelaPagina(driver, 'POST', '/clientes/', {
      tipo: 'pf', nome: 'Maria <b>Souza</b>', email: null, telefone: null, observacoes: null,
      pf: { cpf: '52998224725', rg: null, data_nascimento: null }, pj: null, enderecos: [],
    })
    assert.equal(cliente.status, 201, JSON.stringify(cliente.corpo))
    estado.clienteId = cliente.corpo.id
    const item = (tipo, descricao, valor) => ({ tipo, descricao, quantidade: 1, valor_unitario: valor })
    const criado = await apiPelaPagina(driver, 'POST', '/orcamentos/', {
      cliente_id: estado.clienteId, lead_nome: null, lead_telefone: null, lead_email: null, categoria: 'externo',
      titulo: 'Ensaio de família', data_prevista: '2027-04-18', local: 'Parque Ibirapuera', sinal_percentual: 30,
      parcelas_restante: 3, valido_ate: null, observacoes: 'Entrega em 20 dias úteis',
      opcoes: [
        { nome: 'Essencial', pacote_id: null, fotos_incluidas: 20, preco_foto_extra: null, itens: [item('pacote', 'Essencial — 20 fotos', 800)] },
        { nome: 'Premium', pacote_id: null, fotos_incluidas: 40, preco_foto_extra: null,
          itens: [item('pacote', 'Premium — 40 fotos', 1000), item('adicional', 'Álbum', 200)] },
      ],
    })
    assert.equal(criado.status, 201, JSON.stringify(criado.corpo))
    estado.orcamento = criado.corpo
    assert.equal((await apiPelaPagina(driver, 'POST', `/orcamentos/${criado.corpo.id}/enviar`)).status, 200)

    await irPara(driver, `/orcamentos/${criado.corpo.id}`, '#orcamento-enviar-online')
    await clicarBotao(driver, 'Enviar para o cliente escolher')
    const campo = await esperarElemento(driver, '#orcamento-link-online', 20000)
    const link = await campo.getAttribute('value')
    assert.match(link, /\/d\/[0-9a-f]{64}$/)
    await clicarBotao(driver, 'Copiar link')
    await esperarTexto(driver, 'Link copiado.')
    await capturarTela(driver, 'assinatura--orcamento-link')

    celular = await iniciarNavegador({ largura: 390, altura: 844 })
    const fone = celular.driver
    await fone.get(link)
    await esperarElemento(fone, '#aceitar')
    assert.ok((await fone.getPageSource()).includes('Olá, Maria!'))
    await capturarCelular(fone, '1-proposta')
    await (await fone.findElement(By.css(`input[name="opcao"][value="${criado.corpo.opcoes[1].id}"]`))).click()
    await (await fone.findElement(By.css('#aceitar'))).click()
    await esperarElemento(fone, '#comprovante', 15000)
    assert.match(await fone.findElement(By.css('h1')).getText(), /Proposta aceita/)
    await capturarCelular(fone, '2-proposta-aceita')

    await sincronizarPelaJanela(driver, 'Proposta aceita por Maria')
    await capturarTela(driver, 'assinatura--aviso-proposta')
    const aceito = (await apiPelaPagina(driver, 'GET', `/orcamentos/${criado.corpo.id}`)).corpo
    assert.equal(aceito.status, 'aceito')
    assert.equal(aceito.opcao_escolhida_id, criado.corpo.opcoes[1].id)
    const ensaios = (await apiPelaPagina(driver, 'GET', '/ensaios/')).corpo
    assert.equal(ensaios.filter((e) => e.orcamento_id === criado.corpo.id).length, 1)
    const agenda = (await apiPelaPagina(driver, 'GET', '/agendamentos/?de=2027-04-18T00:00:00&ate=2027-04-19T00:00:00')).corpo
    assert.equal(agenda.length, 1)
    assert.equal(agenda[0].inicio, '2027-04-18T09:00:00')

    // The printout carries the acceptance's evidence instead of a line for a handwritten one.
    await irPara(driver, `/orcamentos/${criado.corpo.id}/imprimir`, '#aceite-eletronico')
    const aceite = await driver.findElement(By.css('#aceite-eletronico')).getText()
    assert.match(aceite, /pelo link nº \d+ enviado pelo estúdio, com a escolha de Premium\./)
    assert.match(aceite, /Hash SHA-256 da proposta\s*[0-9a-f]{64}/)
    assert.doesNotMatch(await driver.findElement(By.css('body')).getText(), /Aceite do cliente · data/)
    await driver.executeScript("document.querySelector('#aceite-eletronico').scrollIntoView({ block: 'center' })")
    await driver.sleep(500)
    await capturarTela(driver, 'assinatura--orcamento-impresso')

    // The same choice sent again from the phone is told it is done, and nothing more is booked.
    await fone.navigate().back()
    await fone.navigate().refresh()
    assert.match(await fone.findElement(By.css('h1')).getText(), /Proposta aceita/)
    const resincronizado = await apiPelaPagina(driver, 'POST', '/pedidos/sincronizar')
    assert.deepEqual(resincronizado.corpo.documentos, [])
    assert.equal((await apiPelaPagina(driver, 'GET', '/agendamentos/?de=2027-04-18T00:00:00&ate=2027-04-19T00:00:00')).corpo.length, 1)
  })

  test('the contract signed on the phone books deposit and instalments once and prints the evidence', async () => {
    const { driver } = sessao
    const contrato = await apiPelaPagina(driver, 'POST', `/contratos/de-orcamento/${estado.orcamento.id}`, { modelo_id: null })
    assert.equal(contrato.status, 201, JSON.stringify(contrato.corpo))
    const id = contrato.corpo.id
    assert.equal((await apiPelaPagina(driver, 'POST', `/contratos/${id}/enviar`)).status, 200)
    await irPara(driver, `/contratos/${id}`, '#contrato-enviar-online')
    await clicarBotao(driver, 'Enviar para assinatura')
    const link = await (await esperarElemento(driver, '#contrato-link-online', 20000)).getAttribute('value')
    await capturarTela(driver, 'assinatura--contrato-link')

    const fone = celular.driver
    await fone.get(link)
    await esperarElemento(fone, '#assinar')
    await capturarCelular(fone, '3-contrato')
    await (await fone.findElement(By.css('input[name="nome"]'))).sendKeys('Maria Souza')
    await (await fone.findElement(By.css('input[name="cpf"]'))).sendKeys('111.444.777-35')
    await (await fone.findElement(By.css('input[name="concordo"]'))).click()
    await fone.executeScript('window.scrollTo(0, document.body.scrollHeight)')
    await capturarCelular(fone, '4-contrato-preenchido')
    await (await fone.findElement(By.css('#assinar'))).click()
    // Another person's CPF is refused and said so; the client's own is taken.
    await esperarElemento(fone, '.erro')
    assert.match(await fone.findElement(By.css('.erro')).getText(), /não é o do cliente/)
    await fone.executeScript('window.scrollTo(0, document.body.scrollHeight)')
    await capturarCelular(fone, '5-cpf-recusado')
    const cpf = await fone.findElement(By.css('input[name="cpf"]'))
    await cpf.clear()
    await cpf.sendKeys('529.982.247-25')
    await (await fone.findElement(By.css('input[name="concordo"]'))).click()
    await (await fone.findElement(By.css('#assinar'))).click()
    await esperarElemento(fone, '#comprovante', 15000)
    assert.match(await fone.findElement(By.css('h1')).getText(), /Contrato assinado/)
    await capturarCelular(fone, '6-recibo')

    await sincronizarPelaJanela(driver, 'Contrato assinado por Maria')
    await capturarTela(driver, 'assinatura--aviso-contrato')
    assert.deepEqual(await lancamentosDoContrato(driver, id), [360, 280, 280, 280])
    const outra = await apiPelaPagina(driver, 'POST', '/pedidos/sincronizar')
    assert.deepEqual(outra.corpo.documentos, [])
    assert.deepEqual(await lancamentosDoContrato(driver, id), [360, 280, 280, 280])
    const agenda = (await apiPelaPagina(driver, 'GET', '/agendamentos/?de=2027-04-18T00:00:00&ate=2027-04-19T00:00:00')).corpo
    assert.equal(agenda[0].status, 'confirmado')

    await irPara(driver, `/contratos/${id}`, 'main')
    await esperarTexto(driver, 'Assinado online por Maria Souza')

    await irPara(driver, `/contratos/${id}/imprimir`, '#assinatura-eletronica')
    await (await esperarElemento(driver, '#imprimir')).click()
    const arquivo = join(pastaPdf, 'impressao-1.pdf')
    await driver.wait(() => existsSync(arquivo), 30000).catch(() => {
      throw new Error(`o PDF não foi gerado; a pasta tem ${readdirSync(pastaPdf)}`)
    })
    const texto = execFileSync('pdftotext', ['-layout', arquivo, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ')
    for (const trecho of ['Assinatura eletrônica', 'Maria Souza', '529.982.247-25', 'Lei 14.063/2020', 'UTC', 'São Paulo']) {
      assert.ok(texto.includes(trecho), `falta "${trecho}" no PDF:\n${texto.slice(-1500)}`)
    }
    execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '9', arquivo, join(pastaCapturas, '7-pdf-contrato')])
  })

  test('a contract signed on the desktop withdraws its link at once', async () => {
    const { driver } = sessao
    const criado = await apiPelaPagina(driver, 'POST', '/contratos/', {
      cliente_id: estado.clienteId, modelo_id: null, titulo: 'Aniversário', categoria: 'externo', data_evento: null,
      local: null, fotos_incluidas: null, valor_total: 500, sinal_percentual: null, parcelas_restante: 1, observacoes: null,
    })
    const id = criado.corpo.id
    await apiPelaPagina(driver, 'POST', `/contratos/${id}/enviar`)
    await irPara(driver, `/contratos/${id}`, '#contrato-enviar-online')
    await clicarBotao(driver, 'Enviar para assinatura')
    const link = await (await esperarElemento(driver, '#contrato-link-online', 20000)).getAttribute('value')
    await clicarBotao(driver, 'Registrar assinatura')
    await clicarBotao(driver, 'Confirmar', 'dialogo')
    await esperarTexto(driver, 'Contrato assinado')

    const fone = celular.driver
    await driver.wait(async () => {
      await fone.get(link)
      return (await fone.getPageSource()).includes('não está mais disponível')
    }, 15000, 'o link continuou aberto depois da assinatura no computador')
    assert.deepEqual(await lancamentosDoContrato(driver, id), [500])
  })
})
