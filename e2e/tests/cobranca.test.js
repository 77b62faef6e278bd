// Sending instead of printing, through the real window: a quote saved as a PDF file where the save dialog
// (answered by the tests' hook) says; an instalment of a contract and a receivable in Finance charged by Pix,
// their QR decoded back with zbarimg; and an appointment sent by WhatsApp, the host's opener asked for the wa.me address (written down by
// the host's test hook, --aberturas-de-teste, instead of opened).
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, capturarTela, esperarElemento, pastaArtefatos, until } from '../lib/host.js'
import { responderDialogos } from '../lib/dialogos.js'
import { apiDoEstudio, clicarBotao, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const pasta = mkdtempSync(join(tmpdir(), 'estudix-cobranca-'))
const aberturas = join(pasta, 'aberturas.txt')
const enderecosAbertos = () => (existsSync(aberturas) ? readFileSync(aberturas, 'utf8').split('\n').filter(Boolean) : [])
mkdirSync(pastaArtefatos, { recursive: true })

// EMV fields of a Pix code: two-digit id, two-digit length, value.
function camposEmv(texto) {
  const campos = {}
  for (let i = 0; i < texto.length; ) {
    const tamanho = Number(texto.slice(i + 2, i + 4))
    campos[texto.slice(i, i + 2)] = texto.slice(i + 4, i + 4 + tamanho)
    i += 4 + tamanho
  }
  return campos
}

const hoje = new Date()
const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`

describe('PDF files, Pix charges and WhatsApp messages', () => {
  const { sessao } = usarEstudioConectado({ argumentos: [`--aberturas-de-teste=${aberturas}`] })
  const dados = {}
  let api
  after(() => rmSync(pasta, { recursive: true, force: true }))

  before(async () => {
    api = apiDoEstudio(sessao)
    await api('PUT', '/estudio/', {
      nome_fantasia: 'Estúdio Luz', cidade: 'São Paulo',
      pix_tipo: 'email', pix_chave: 'contato@luz.test', pix_nome: 'Estúdio Luz', pix_cidade: 'São Paulo',
    })
    const cliente = await api('POST', '/clientes/', {
      tipo: 'pf', nome: 'Maria Souza', email: null, telefone: '11988887777', observacoes: null,
      pf: { cpf: '52998224725', rg: null, data_nascimento: null }, pj: null, enderecos: [],
    })
    const item = (descricao, valor) => ({ tipo: 'pacote', descricao, quantidade: 1, valor_unitario: valor })
    dados.orcamento = await api('POST', '/orcamentos/', {
      cliente_id: cliente.id, lead_nome: null, lead_telefone: null, lead_email: null, categoria: 'externo',
      titulo: 'Ensaio de família', data_prevista: null, local: null, sinal_percentual: 30, parcelas_restante: 3,
      valido_ate: null, observacoes: null,
      opcoes: [
        { nome: 'Essencial', pacote_id: null, fotos_incluidas: 20, preco_foto_extra: null, itens: [item('Essencial — 20 fotos', 1000)] },
        { nome: 'Premium', pacote_id: null, fotos_incluidas: 40, preco_foto_extra: null, itens: [item('Premium — 40 fotos', 1500)] },
      ],
    })
    dados.contrato = await api('POST', '/contratos/', {
      cliente_id: cliente.id, modelo_id: null, titulo: 'Formatura', categoria: 'evento', data_evento: null, local: null,
      fotos_incluidas: 50, valor_total: 1000, sinal_percentual: 30, parcelas_restante: 3, observacoes: null,
    })
    dados.lancamento = await api('POST', '/financeiro/', {
      tipo: 'receber', descricao: 'Álbum extra', valor: 0.01, vencimento: iso(hoje), cliente_id: cliente.id,
    })
    dados.agendamento = await api('POST', '/agendamentos/', {
      tipo: 'sessao', titulo: 'Ensaio gestante', inicio: `${iso(hoje)}T15:30:00`, fim: `${iso(hoje)}T17:00:00`,
      cliente_id: cliente.id, endereco_id: null, local_texto: 'Parque Ibirapuera', status: 'pendente', observacoes: null,
    })
  })

  test('"Salvar PDF" writes the quote where the save dialog says, with the client, the totals and the options', async () => {
    const { driver } = sessao
    const numero = String(dados.orcamento.numero).padStart(4, '0')
    const escolhido = join(pasta, `Orçamento ${numero} - Maria Souza`)  // typed without ".pdf"
    responderDialogos(escolhido)
    await irPara(driver, `/orcamentos/${dados.orcamento.id}/imprimir`, '.folha')
    await (await esperarElemento(driver, '#salvar-pdf')).click()
    const arquivo = `${escolhido}.pdf`
    await driver.wait(() => existsSync(arquivo), 30000, `o PDF ${arquivo} não foi salvo`)
    await driver.wait(until.elementLocated(By.xpath('//*[@role="status"][contains(., "PDF salvo.")]')), 10000)
    await esperarElemento(driver, '[data-acao="abrir-pasta"]')
    copyFileSync(arquivo, join(pastaArtefatos, 'cobranca--orcamento.pdf'))
    const texto = execFileSync('pdftotext', ['-layout', arquivo, '-'], { encoding: 'utf8' }).replace(/[\s\u00a0]+/g, ' ')
    for (const parte of ['Maria Souza', 'Essencial', 'Premium', 'R$ 1.000,00', 'R$ 1.500,00', `#${numero}`]) {
      assert.ok(texto.includes(parte), `"${parte}" não está no PDF: ${texto}`)
    }
    assert.ok(!existsSync(`${arquivo}.parcial`))
  })

  test('"Cobrar por Pix" on an instalment shows a QR whose code carries that amount', async () => {
    const { driver } = sessao
    await irPara(driver, `/contratos/${dados.contrato.id}/imprimir`, '.folha')
    const numero = String(dados.contrato.numero).padStart(4, '0')
    const cartao = await esperarElemento(driver, `[data-txid="CTR${numero}P1"]`, 15000)
    await (await cartao.findElement(By.css('[data-acao="cobrar-pix"]'))).click()
    const qr = await esperarElemento(driver, '[role="dialog"] .pix-qr')
    await driver.wait(async () => (await qr.getAttribute('src')).startsWith('data:image/png;base64,'), 10000)
    const png = join(pasta, 'parcela.png')
    writeFileSync(png, Buffer.from((await qr.getAttribute('src')).split(',')[1], 'base64'))
    const lido = execFileSync('zbarimg', ['--raw', '-q', png], { encoding: 'utf8' }).trim()
    const campos = camposEmv(lido)
    assert.equal(campos['54'], '233.34')
    assert.equal(camposEmv(campos['62'])['05'], `CTR${numero}P1`)
    assert.equal(camposEmv(campos['26'])['01'], 'contato@luz.test')
    assert.equal(await (await driver.findElement(By.css('[role="dialog"] .pix-codigo'))).getAttribute('value'), lido)
    await capturarTela(driver, 'cobranca--pix-parcela')
  })

  test('"Enviar pelo WhatsApp" on an appointment asks the host to open wa.me with the date, time and place', async () => {
    const { driver } = sessao
    await irPara(driver, '/agenda', '[data-calendario-mes]')
    await (await esperarElemento(driver, `[data-dia="${iso(hoje)}"]`)).click()
    await (await esperarElemento(driver, `[data-item-dia="${dados.agendamento.id}"]`)).click()
    await clicarBotao(driver, 'Enviar pelo WhatsApp', 'dialogo')
    await driver.wait(() => enderecosAbertos().length === 1, 10000, 'o host não foi chamado para abrir o WhatsApp')
    const [url] = enderecosAbertos()
    assert.match(url, /^https:\/\/wa\.me\/5511988887777\?text=/)
    const texto = new URL(url).searchParams.get('text')
    const data = iso(hoje).split('-').reverse().join('/')
    for (const parte of [data, '15:30', 'Parque Ibirapuera', 'Maria Souza']) {
      assert.ok(texto.includes(parte), `"${parte}" não está na mensagem: ${texto}`)
    }
    await capturarTela(driver, 'cobranca--whatsapp-agenda')
  })

  test('the settings show the stored Pix key and the editable message templates', async () => {
    const { driver } = sessao
    const chave = await irPara(driver, '/configuracoes?aba=estudio', '#es-pix-chave')
    await driver.wait(async () => (await chave.getAttribute('value')) === 'contato@luz.test', 10000)
    assert.equal(await (await driver.findElement(By.css('#es-pix-nome'))).getAttribute('value'), 'Estudio Luz')
    await driver.executeScript("document.querySelector('#es-pix-tipo').scrollIntoView()")
    await capturarTela(driver, 'cobranca--configuracoes-pix')
    await irPara(driver, '/configuracoes?aba=mensagens', '[data-modelo="agendamento"] textarea')
    assert.equal((await driver.findElements(By.css('[data-modelo]'))).length, 5)
    await capturarTela(driver, 'cobranca--configuracoes-mensagens')
  })

  test('a pending receivable in Finance is charged by Pix with its own amount and entry number', async () => {
    const { driver } = sessao
    const linha = await irPara(driver, '/financeiro', `[data-lancamento-id="${dados.lancamento.id}"]`)
    await (await linha.findElement(By.css('[data-acao="cobrar-pix"]'))).click()
    const qr = await esperarElemento(driver, '[role="dialog"] .pix-qr')
    await driver.wait(async () => ((await qr.getAttribute('src')) ?? '').startsWith('data:image/png;base64,'), 10000)
    const png = join(pasta, 'lancamento.png')
    writeFileSync(png, Buffer.from((await qr.getAttribute('src')).split(',')[1], 'base64'))
    const campos = camposEmv(execFileSync('zbarimg', ['--raw', '-q', png], { encoding: 'utf8' }).trim())
    assert.equal(campos['54'], '0.01')
    assert.equal(camposEmv(campos['62'])['05'], `LANC${dados.lancamento.id}`)
  })
})
