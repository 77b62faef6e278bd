// Quotes and contracts through the real window: a lead's quote with two options, sent and accepted once after
// the lead becomes a client; its printout as one A4 page with the amounts finance books; a contract generated
// from it that prints the client's name as written; a signature that books one set of payments; and a long
// contract printed over several A4 pages, each with a margin. Printing goes straight to PDF files
// (--imprimir-em-pdf), checked with poppler-utils.
import { after, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, capturarTela, esperarElemento, esperarTexto, pastaArtefatos } from '../lib/host.js'
import { apiPelaPagina, clicarBotao, digitar, escolher, esperarSemDialogo, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const pastaPdf = mkdtempSync(join(tmpdir(), 'estudix-pdf-'))
mkdirSync(pastaArtefatos, { recursive: true })
const NOME = 'Ana {{cliente.cpf}} <b>x</b>'

let impressoes = 0
// Presses the printout's button and waits for the host's PDF; answers its path. A failure tells what the
// folder holds and what the host last wrote.
async function imprimir(driver, saida, nome) {
  await (await esperarElemento(driver, '#imprimir')).click()
  const arquivo = join(pastaPdf, `impressao-${++impressoes}.pdf`)
  await driver
    .wait(() => existsSync(arquivo), 30000)
    .catch(() => {
      throw new Error(`o PDF ${arquivo} não foi gerado; a pasta tem ${readdirSync(pastaPdf)}; saída: ${saida.slice(-5).join('')}`)
    })
  copyFileSync(arquivo, join(pastaArtefatos, `documentos--${nome}.pdf`))
  return arquivo
}

// Every word of the PDF with its page and box (pdftotext -bbox), in reading order.
function palavrasPdf(arquivo) {
  const xhtml = execFileSync('pdftotext', ['-bbox', arquivo, '-'], { encoding: 'utf8' })
  const palavras = []
  xhtml.split('<page ').slice(1).forEach((pagina, i) => {
    const altura = Number(/height="([\d.]+)"/.exec(pagina)[1])
    for (const [, yMin, yMax, texto] of pagina.matchAll(/<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)<\/word>/g))
      palavras.push({ pagina: i + 1, yMin: Number(yMin), yMax: Number(yMax), altura, texto })
  })
  return palavras
}

function infoPdf(arquivo) {
  const texto = execFileSync('pdfinfo', [arquivo], { encoding: 'utf8' })
  const paginas = Number(/Pages:\s+(\d+)/.exec(texto)[1])
  const [, largura, altura] = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(texto).map(Number)
  return { paginas, largura, altura }
}

// Justified lines stretch their spaces; compare texts with every run of blanks as one space.
const textoPdf = (arquivo) =>
  execFileSync('pdftotext', ['-layout', arquivo, '-'], { encoding: 'utf8' }).replace(/[\s\u00a0]+/g, ' ')

// Rows of pixels (grey, 0–255) of one page rendered at 20 dpi.
function linhasDaPagina(arquivo, pagina) {
  const pgm = execFileSync('pdftoppm', ['-gray', '-r', '20', '-f', String(pagina), '-l', String(pagina), arquivo])
  const cabecalho = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.subarray(0, 40).toString('latin1'))
  const [largura, altura] = [Number(cabecalho[1]), Number(cabecalho[2])]
  const dados = pgm.subarray(cabecalho[0].length)
  return Array.from({ length: altura }, (_, y) => dados.subarray(y * largura, (y + 1) * largura))
}

describe('quotes and contracts', () => {
  const { sessao } = usarEstudioConectado({ argumentos: [`--imprimir-em-pdf=${pastaPdf}`] })
  const estado = {}
  after(() => rmSync(pastaPdf, { recursive: true, force: true }))

  test('a lead quote with two options is sent, its lead becomes a client, and it is accepted once', async () => {
    const { driver } = sessao
    await irPara(driver, '/orcamentos/novo', '#or-titulo')
    await clicarBotao(driver, 'Lead (sem cadastro)')
    await digitar(driver, '#or-lead-nome', NOME)
    await digitar(driver, '#or-lead-telefone', '(11) 97777-6666')
    await digitar(driver, '#or-titulo', 'Ensaio de família')
    await digitar(driver, '#or-data', '18/04/2027')
    await digitar(driver, '#or-parcelas', '3')

    // Option 1: a package line. Option 2: a package line, an extra and a discount of 2 × 50,00.
    const linhas = async (opcao) => driver.findElements(By.css(`[data-teste="opcao-${opcao}"] tbody tr`))
    async function linha(opcao, botao, descricao, quantidade, valor) {
      await (await driver.findElement(By.xpath(`//*[@data-teste="opcao-${opcao}"]//button[normalize-space(.)="${botao}"]`))).click()
      const tr = (await linhas(opcao)).at(-1)
      const campos = await tr.findElements(By.css('input'))
      for (const [campo, texto] of [[campos[0], descricao], [campos[1], quantidade], [campos[2], valor]]) {
        await campo.sendKeys('\uE009a', '\uE017')
        await campo.sendKeys(texto)
      }
    }
    await linha(1, '+ Pacote avulso', 'Essencial — 20 fotos', '1', '800,00')
    await clicarBotao(driver, 'Nova opção (ex.: Premium)')
    await linha(2, '+ Pacote avulso', 'Premium — 40 fotos', '1', '1.000,00')
    await linha(2, '+ Adicional', 'Hora extra', '1', '100')
    await linha(2, '+ Desconto', 'Indicação', '2', '50,00')
    const totais = await driver.findElements(By.css('[data-teste="total-opcao"]'))
    assert.match(await totais[1].getText(), /R\$\s1\.000,00/)
    await capturarTela(driver, 'documentos--editor-orcamento')

    await clicarBotao(driver, 'Salvar')
    await esperarTexto(driver, 'Orçamento salvo.')
    await clicarBotao(driver, 'Marcar como enviado')
    await esperarTexto(driver, 'Enviado')

    // A lead's acceptance first registers the client, prefilled with the lead's data.
    await clicarBotao(driver, 'Cliente aceitou')
    const nome = await esperarElemento(driver, '#cl-nome')
    assert.equal(await nome.getAttribute('value'), NOME)
    await digitar(driver, '#cl-cpf', '529.982.247-25')
    await clicarBotao(driver, 'Criar cliente', 'dialogo')
    await esperarTexto(driver, 'Cliente cadastrado e vinculado. Agora é só marcar como aceito.')

    await clicarBotao(driver, 'Cliente aceitou')
    await esperarElemento(driver, '#or-aceite-opcao')
    const id = /\/orcamentos\/(\d+)/.exec(await driver.getCurrentUrl())[1]
    const orcamento = await apiPelaPagina(driver, 'GET', `/orcamentos/${id}`)
    await escolher(driver, '#or-aceite-opcao', orcamento.corpo.opcoes[1].id)
    await clicarBotao(driver, 'Confirmar aceite', 'dialogo')
    await esperarTexto(driver, 'Orçamento aceito')
    assert.equal(await driver.findElement(By.css('#or-titulo')).getAttribute('disabled'), 'true')
    estado.orcamentoId = id

    const segundo = await apiPelaPagina(driver, 'POST', `/orcamentos/${id}/aceitar`, { opcao_id: null, criar_agendamento: true, hora_inicio: '09:00', duracao_minutos: 60 })
    assert.equal(segundo.status, 409)
    const ensaios = (await apiPelaPagina(driver, 'GET', '/ensaios/')).corpo
    assert.equal(ensaios.length, 1)
    const agenda = (await apiPelaPagina(driver, 'GET', '/agendamentos/?de=2027-04-18T00:00:00&ate=2027-04-19T00:00:00')).corpo
    assert.equal(agenda.length, 1)
    assert.equal(agenda[0].status, 'pendente')
    assert.equal(agenda[0].inicio, '2027-04-18T09:00:00')
    assert.equal(agenda[0].fim, '2027-04-18T10:00:00')
  })

  test('the quote prints as one A4 page with the amounts finance books', async () => {
    const { driver } = sessao
    await clicarBotao(driver, 'Gerar PDF')
    await esperarElemento(driver, '.folha')
    const arquivo = await imprimir(driver, sessao.host.saida, 'orcamento')
    const info = infoPdf(arquivo)
    assert.equal(info.paginas, 1)
    assert.ok(Math.abs(info.largura - 595.28) < 1 && Math.abs(info.altura - 841.89) < 1, `não é A4: ${JSON.stringify(info)}`)
    const texto = textoPdf(arquivo)
    for (const trecho of ['PROPOSTA DE FOTOGRAFIA', 'Sinal de R$ 300,00 (30%)', '1x de R$ 233,34 e 2x de R$ 233,33', NOME]) {
      assert.ok(texto.includes(trecho), `falta "${trecho}" no PDF:\n${texto}`)
    }
    assert.ok(!texto.includes('Gerar PDF / Imprimir'), 'a barra de ferramentas foi impressa')
    execFileSync('pdftoppm', ['-png', '-r', '60', arquivo, join(pastaArtefatos, 'documentos--pdf-orcamento')])
  })

  // Three options of eight lines and twelve lines of conditions: more than a page, so the options must break
  // well — no row cut by the page edge, no option bar left alone at the foot of a page, a margin on every page.
  test('a quote of three long options breaks across pages between whole rows', async () => {
    const { driver } = sessao
    const clientes = (await apiPelaPagina(driver, 'GET', '/clientes/')).corpo
    const opcoes = [1, 2, 3].map((j) => ({
      nome: `Opção ${j}`,
      itens: Array.from({ length: 8 }, (_, k) => ({ tipo: 'adicional', descricao: `Item L${j}x${k + 1} com texto`, quantidade: 1, valor_unitario: 100 + k })),
    }))
    const observacoes = Array.from({ length: 12 }, (_, i) => `Condição ${i + 1}: combinada entre as partes.`).join('\n')
    const criado = await apiPelaPagina(driver, 'POST', '/orcamentos/', {
      cliente_id: clientes[0].id, titulo: 'Três opções', categoria: 'studio', valido_ate: null, opcoes, observacoes,
    })
    assert.equal(criado.status, 201, JSON.stringify(criado.corpo))
    await irPara(driver, `/orcamentos/${criado.corpo.id}/imprimir`, '.folha')
    const arquivo = await imprimir(driver, sessao.host.saida, 'orcamento-tres-opcoes')
    const { paginas } = infoPdf(arquivo)
    assert.ok(paginas >= 2, `${paginas} página(s)`)
    const palavras = palavrasPdf(arquivo)
    const texto = palavras.map((p) => p.texto).join(' ')
    for (const trecho of ['PROPOSTA', 'ORÇAMENTO', 'Condição 12:']) assert.ok(texto.includes(trecho), `falta "${trecho}"`)
    // Each row once, whole, inside the page's margins (about 1 cm: 28 pt).
    for (const [j, k] of opcoes.flatMap((_, j) => Array.from({ length: 8 }, (_, k) => [j + 1, k + 1]))) {
      const achadas = palavras.filter((p) => p.texto === `L${j}x${k}`)
      assert.equal(achadas.length, 1, `linha L${j}x${k} aparece ${achadas.length} vezes`)
      const [p] = achadas
      assert.ok(p.yMin > 28 && p.yMax < p.altura - 28, `linha L${j}x${k} fora da margem: ${JSON.stringify(p)}`)
    }
    // An option's bar is on the page of its first row.
    for (const j of [1, 2, 3]) {
      const barra = palavras.find((p, i) => p.texto === 'Opção' && palavras[i + 1]?.texto === String(j))
      const primeira = palavras.find((p) => p.texto === `L${j}x1`)
      assert.equal(barra?.pagina, primeira.pagina, `a barra da opção ${j} ficou sozinha`)
    }
    for (let pagina = 1; pagina <= paginas; pagina++) {
      const linhasPagina = linhasDaPagina(arquivo, pagina)
      const branca = (linha) => linha.every((p) => p > 245)
      assert.ok(linhasPagina.slice(0, 8).every(branca), `página ${pagina} sem margem em cima`)
      assert.ok(linhasPagina.slice(-8).every(branca), `página ${pagina} sem margem embaixo`)
    }
    execFileSync('pdftoppm', ['-png', '-r', '50', arquivo, join(pastaArtefatos, 'documentos--pdf-orcamento-tres-opcoes')])
  })

  test('a contract from the quote prints the client name as written, and signing books one set of payments', async () => {
    const { driver } = sessao
    await irPara(driver, `/contratos/novo?orcamento=${estado.orcamentoId}`, '[data-teste="resumo-orcamento"]')
    await clicarBotao(driver, 'Gerar contrato')
    await esperarElemento(driver, '#ct-texto')
    const id = /\/contratos\/(\d+)/.exec(await driver.getCurrentUrl())[1]
    await capturarTela(driver, 'documentos--editor-contrato')
    await clicarBotao(driver, 'Gerar PDF')
    await esperarElemento(driver, '.folha')
    const arquivo = await imprimir(driver, sessao.host.saida, 'contrato')
    // The default template fits one page, footer included.
    assert.equal(infoPdf(arquivo).paginas, 1)
    const texto = textoPdf(arquivo)
    assert.ok(texto.includes('CONTRATO'), texto)
    assert.ok(texto.includes(NOME), `o nome não saiu como escrito:\n${texto}`)
    assert.ok(texto.includes('1x de R$ 233,34 e 2x de R$ 233,33'), texto)
    execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', arquivo, join(pastaArtefatos, 'documentos--pdf-contrato')])

    await driver.navigate().back()
    await clicarBotao(driver, 'Registrar assinatura')
    await clicarBotao(driver, 'Confirmar', 'dialogo')
    await esperarTexto(driver, 'Contrato assinado')
    const segundo = await apiPelaPagina(driver, 'POST', `/contratos/${id}/assinar`, { assinado_por: 'Ana', meio: 'papel', assinado_em: null })
    assert.equal(segundo.status, 409)

    const contrato = (await apiPelaPagina(driver, 'GET', `/contratos/${id}`)).corpo
    const [ano, mes] = contrato.assinado_em.split('-').map(Number)
    const lancamentos = []
    for (let i = 0; i < 4; i++) {
      const m = ((mes - 1 + i) % 12) + 1
      const a = ano + Math.floor((mes - 1 + i) / 12)
      const lista = (await apiPelaPagina(driver, 'GET', `/financeiro/?ano=${a}&mes=${m}`)).corpo
      lancamentos.push(...lista.filter((l) => String(l.contrato_id) === id))
    }
    assert.deepEqual(lancamentos.map((l) => l.valor), [300, 233.34, 233.33, 233.33])
    const agenda = (await apiPelaPagina(driver, 'GET', '/agendamentos/?de=2027-04-18T00:00:00&ate=2027-04-19T00:00:00')).corpo
    assert.equal(agenda[0].status, 'confirmado')
  })

  test('a long contract prints over several A4 pages, each with a margin', async () => {
    const { driver } = sessao
    const clientes = (await apiPelaPagina(driver, 'GET', '/clientes/')).corpo
    const criado = await apiPelaPagina(driver, 'POST', '/contratos/', {
      cliente_id: clientes[0].id, modelo_id: null, titulo: 'Casamento longo', categoria: 'externo', data_evento: null,
      local: null, fotos_incluidas: null, valor_total: 5000, sinal_percentual: 30, parcelas_restante: 2, observacoes: null,
    })
    const linhas = Array.from({ length: 250 }, (_, i) => `Cláusula ${i + 1}. As partes combinam o que está escrito nesta linha.`)
    await apiPelaPagina(driver, 'PATCH', `/contratos/${criado.corpo.id}`, { corpo: `CONTRATO LONGO\n${linhas.join('\n')}` })
    await irPara(driver, `/contratos/${criado.corpo.id}/imprimir`, '.folha')
    const arquivo = await imprimir(driver, sessao.host.saida, 'contrato-longo')
    const { paginas } = infoPdf(arquivo)
    assert.equal(paginas, 5)
    const texto = textoPdf(arquivo)
    assert.ok(texto.includes('250. As partes combinam'), 'o fim do texto não foi impresso')
    // Every page keeps a blank band of about 1 cm at the top and at the bottom (20 dpi: 8 rows).
    for (let pagina = 1; pagina <= paginas; pagina++) {
      const linhasPagina = linhasDaPagina(arquivo, pagina)
      const branca = (linha) => linha.every((p) => p > 245)
      assert.ok(linhasPagina.slice(0, 8).every(branca), `página ${pagina} sem margem em cima`)
      assert.ok(linhasPagina.slice(-8).every(branca), `página ${pagina} sem margem embaixo`)
    }
    execFileSync('pdftoppm', ['-png', '-r', '30', '-f', '2', '-l', '2', arquivo, join(pastaArtefatos, 'documentos--pdf-contrato-longo')])
  })
})
