// Selling online, end to end: the real host, backend and platform (with its simulated payment provider), and
// Debian's Chromium as the buyer. An `avulso` gallery sells two photos (the payment notice delivered twice),
// the buyer downloads the full files, and "Sincronizar" brings the sale home exactly once; a `pacote` gallery
// charges only its extra and refuses a second choice; a refund in the photographer's panel stops the downloads
// and reaches the desktop.
import { describe, test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { createHash } from 'node:crypto'
import { execFileSync } from 'node:child_process'
import { mkdtempSync, readFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, until, capturarTela, esperarElemento, esperarTexto } from '../lib/host.js'
import { clicar, iniciarNavegador } from '../lib/navegador.js'
import { apiDoEstudio, clicarBotao, esperarSemDialogo, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex')

describe('sales from the showcase', () => {
  const { sessao, contexto } = usarEstudioConectado({}, { argumentos: ['--pagamento', 'simulado'] })
  const estado = { avulso: null, pacote: null, pedidoAvulso: null, entrega: null }
  const navegadores = []

  const api = apiDoEstudio(sessao)


  // A session of `n` photos published to the platform; answers its id, its photos and its public link.
  async function publicarEnsaio(titulo, venda, n) {
    const pasta = mkdtempSync(join(tmpdir(), 'estudix-e2e-vendas-'))
    for (let i = 1; i <= n; i++) {
      execFileSync('convert', ['-size', '900x600', `gradient:#${i}0a0c0-black`, join(pasta, `IMG_${i}.jpg`)])
    }
    const ensaio = await api('POST', '/ensaios/', { categoria: 'evento', titulo, ...venda })
    await api('POST', '/fotos/importar', { ensaio_id: ensaio.id, pasta })
    const fotos = await api('GET', `/fotos/ensaio/${ensaio.id}`)
    const preset = await api('POST', '/presets/', { nome: `Marca ${titulo}`, tipo: 'texto', texto: 'ESTUDIX', tamanho: 60, cor: '#ffffff', opacidade: 0.6, posicao: 'centro', margem: 0 })
    await api('POST', `/fotos/ensaio/${ensaio.id}/marca-dagua`, { preset_id: preset.id })
    await api('POST', `/publicacao/${ensaio.id}`, { categoria_web: 'CORRIDA_RUA' })
    let publicacao
    for (let i = 0; i < 600; i++) {
      publicacao = await api('GET', `/publicacao/${ensaio.id}`)
      if (publicacao.fase === 'concluida' || publicacao.fase === 'erro') break
      await new Promise((r) => setTimeout(r, 100))
    }
    assert.equal(publicacao.fase, 'concluida', publicacao.erro ?? '')
    return { id: ensaio.id, fotos, link: publicacao.link_publico }
  }

  async function comprador() {
    const navegador = await iniciarNavegador()
    navegadores.push(navegador)
    return navegador.driver
  }

  async function preencherComprador(driver, nome, email, telefone) {
    // The cart page may still be on its way after the click that opened it.
    await (await driver.wait(until.elementLocated(By.css('#comprador-nome')), 10000, 'o formulário do comprador não apareceu')).sendKeys(nome)
    await (await driver.findElement(By.css('#comprador-email'))).sendKeys(email)
    await (await driver.findElement(By.css('#comprador-telefone'))).sendKeys(telefone)
  }

  async function lancamentosDaVitrine() {
    const hoje = new Date()
    const lista = await api('GET', `/financeiro/?ano=${hoje.getFullYear()}&mes=${hoje.getMonth() + 1}`)
    return lista.filter((l) => l.origem === 'vitrine')
  }

  async function linhaDoPedido(numero) {
    const driver = sessao.driver
    return driver.wait(async () => {
      for (const linha of await driver.findElements(By.css('#vendas-tabela tbody tr'))) {
        if ((await linha.getText()).includes(`#${numero} ·`)) return linha
      }
      return false
    }, 15000, `o pedido #${numero} não apareceu em Vendas`)
  }

  before(async () => {
    estado.avulso = await publicarEnsaio('Corrida da Serra', { modo_venda: 'avulso', preco_foto_extra: 15 }, 3)
    estado.pacote = await publicarEnsaio('Formatura Turma B', { modo_venda: 'pacote', fotos_incluidas: 3, preco_pacote: 800, preco_foto_extra: 20 }, 5)
  })

  after(async () => {
    for (const navegador of navegadores) await navegador.encerrar()
  })

  test('two photos bought, paid with the notice sent twice, delivered and synced once', async () => {
    const driver = await comprador()
    await driver.get(estado.avulso.link)
    const [primeira, , terceira] = (await driver.findElements(By.css('#grade-fotos .foto'))).slice(0, 3)
    const idPrimeira = await primeira.getAttribute('data-foto')
    const idTerceira = await terceira.getAttribute('data-foto')
    await clicar(driver, `.foto[data-foto="${idPrimeira}"] [data-escolher]`)
    // The second one from the viewer, as a buyer looking at the large proof does.
    await clicar(driver, `.foto[data-foto="${idTerceira}"] a`)
    await clicar(driver, `#foto-${idTerceira} [data-escolher]`)
    await clicar(driver, `#foto-${idTerceira} .fechar`)
    assert.equal(await (await driver.findElement(By.css('#carrinho-resumo'))).getText(), '2 fotos · R$ 30,00')
    await capturarTela(driver, 'vendas-galeria-com-carrinho')

    await clicar(driver, '#carrinho-finalizar')
    await esperarElemento(driver, '#total-pagar')
    assert.equal(await (await driver.findElement(By.css('#total-pagar'))).getText(), 'R$ 30,00')
    await preencherComprador(driver, 'Bia Souza', 'bia@exemplo.com', '(11) 98765-4321')
    await capturarTela(driver, 'vendas-carrinho')
    await clicar(driver, '#carrinho-pagar')
    await esperarElemento(driver, '#pagamento-aprovar')
    assert.match(await driver.findElement(By.css('.portao')).getText(), /R\$ 30,00/)
    await capturarTela(driver, 'vendas-pagamento-simulado')
    await clicar(driver, '#pagamento-repetir')
    await clicar(driver, '#pagamento-aprovar')

    await driver.wait(async () => (await driver.getCurrentUrl()).includes('/pedido/'), 15000, 'a entrega não abriu')
    estado.entrega = await driver.getCurrentUrl()
    const links = await driver.findElements(By.css('#recibo-fotos a.botao'))
    assert.equal(links.length, 2)
    const baixados = []
    for (const link of links) baixados.push(sha256(Buffer.from(await (await fetch(await link.getAttribute('href'))).arrayBuffer())))

    const sessaoDriver = sessao.driver
    await irPara(sessaoDriver, '/vendas', '#vendas-sincronizar')
    await (await sessaoDriver.findElement(By.css('#vendas-sincronizar'))).click()
    const aviso = await esperarElemento(sessaoDriver, '#aviso-venda', 20000)
    const [pedido] = (await api('GET', '/pedidos/')).filter((p) => p.ensaio_id === estado.avulso.id)
    estado.pedidoAvulso = pedido
    // The buyer's files are the desktop's export of the photos the order names.
    const destino = mkdtempSync(join(tmpdir(), 'estudix-e2e-exportacao-'))
    const exportacao = await api('POST', `/fotos/ensaio/${estado.avulso.id}/exportar`, { destino, foto_ids: pedido.itens.map((i) => i.foto_id) })
    const exportados = [...exportacao.exportadas, ...exportacao.ja_existiam].map((item) => sha256(readFileSync(item.arquivo)))
    assert.deepEqual([...baixados].sort(), [...exportados].sort())
    await sessaoDriver.wait(async () => (await aviso.getText()).includes(`Nova venda · #${pedido.numero}`), 10000,
      'o aviso de venda não mostrou o pedido')
    // R$ 30,00 sold; commission 10 % = 3,00; fee 4,99 % of 30,00 = 1,50 (rounded half up); the studio gets 25,50.
    assert.deepEqual([pedido.subtotal, pedido.comissao, pedido.repasse, pedido.total], [3000, 300, 2550, 3000])
    const linha = await linhaDoPedido(pedido.numero)
    const textoLinha = await linha.getText()
    assert.match(textoLinha, /R\$ 30,00/)
    assert.match(textoLinha, /R\$ 25,50/)
    assert.match(textoLinha, /Pago/)
    await sessaoDriver.sleep(500)
    await capturarTela(sessaoDriver, 'vendas-lista')
    await (await linha.findElement(By.css("td:nth-child(2)"))).click()
    const modal = await esperarElemento(sessaoDriver, '[role="dialog"]')
    await esperarTexto(sessaoDriver, `Pedido #${pedido.numero}`)
    assert.match(await modal.getText(), /Você recebe[\s\S]*R\$ 25,50/)
    await sessaoDriver.sleep(400)
    await capturarTela(sessaoDriver, 'vendas-pedido-modal')
    await clicarBotao(sessaoDriver, 'Fechar', 'dialog')
    await esperarSemDialogo(sessaoDriver)

    let lancamentos = await lancamentosDaVitrine()
    assert.equal(lancamentos.length, 1)
    assert.equal(lancamentos[0].valor, 25.5)
    await api('POST', '/pedidos/sincronizar')
    await Promise.all([api('POST', '/pedidos/sincronizar'), api('POST', '/pedidos/sincronizar')])
    assert.equal((await api('GET', '/pedidos/')).filter((p) => p.ensaio_id === estado.avulso.id).length, 1)
    lancamentos = await lancamentosDaVitrine()
    assert.equal(lancamentos.length, 1)
  })

  test('a package choice charges only its extra and a second choice is refused', async () => {
    const primeiro = await comprador()
    const segundo = await comprador()
    await segundo.get(estado.pacote.link)  // opened before the first buyer confirms
    await primeiro.get(estado.pacote.link)
    const botoes = await primeiro.findElements(By.css('#grade-fotos .foto .legenda [data-escolher]'))
    for (const botao of botoes.slice(0, 4)) await botao.click()
    assert.equal(await (await primeiro.findElement(By.css('#carrinho-resumo'))).getText(), '3 de 3 · + 1 extra (R$ 20,00)')
    await clicar(primeiro, '#carrinho-finalizar')
    assert.equal(await (await esperarElemento(primeiro, '#contador-pacote')).getText(), '3 de 3')
    assert.equal(await (await primeiro.findElement(By.css('#total-pagar'))).getText(), 'R$ 20,00')
    await preencherComprador(primeiro, 'Caio Lima', 'caio@exemplo.com', '21 3456-7890')
    await clicar(primeiro, '#carrinho-pagar')
    await clicar(primeiro, '#pagamento-aprovar')
    await primeiro.wait(async () => (await primeiro.getCurrentUrl()).includes('/pedido/'), 15000)

    await (await segundo.findElement(By.css('#grade-fotos .foto .legenda [data-escolher]'))).click()
    await clicar(segundo, '#carrinho-finalizar')
    await preencherComprador(segundo, 'Dora Reis', 'dora@exemplo.com', '')
    await clicar(segundo, '#carrinho-pagar')
    await esperarTexto(segundo, 'A seleção desta galeria já foi feita')

    await api('POST', '/pedidos/sincronizar')
    const [pedido] = (await api('GET', '/pedidos/')).filter((p) => p.ensaio_id === estado.pacote.id)
    assert.deepEqual([pedido.subtotal, pedido.total, pedido.itens.length], [2000, 2000, 4])
    const vendas = await api('GET', `/pedidos/ensaio/${estado.pacote.id}`)
    assert.equal(vendas.fotos_incluidas.length, 3)
    assert.equal(vendas.fotos_vendidas.length, 1)
  })

  test('a refund in the panel stops the downloads and reaches the desktop', async () => {
    const driver = await comprador()
    await driver.get(`${contexto.plataforma.url}/painel`)
    await (await esperarElemento(driver, '#entrar-email')).sendKeys(contexto.plataforma.conta.email)
    await driver.findElement(By.css('#entrar-senha')).sendKeys(contexto.plataforma.conta.senha)
    await clicar(driver, '#entrar-enviar')
    await clicar(driver, `[data-estornar="${estado.pedidoAvulso.numero}"]`)
    await esperarTexto(driver, `Estornar o pedido #${estado.pedidoAvulso.numero}?`)
    await capturarTela(driver, 'vendas-painel-estorno')
    await clicar(driver, '#confirmar-acao')
    await esperarElemento(driver, '#painel-aviso')
    await capturarTela(driver, 'vendas-painel')
    assert.equal((await fetch(estado.entrega)).status, 410)

    const sessaoDriver = sessao.driver
    await irPara(sessaoDriver, '/vendas', '#vendas-sincronizar')
    await (await sessaoDriver.findElement(By.css('#vendas-sincronizar'))).click()
    await sessaoDriver.wait(async () => /Estornado/.test(await (await linhaDoPedido(estado.pedidoAvulso.numero)).getText()), 20000,
      'o estorno não chegou a Vendas')
    // A refund the studio asked for carries no reason of the platform's: the row says who refunds.
    assert.match(await (await linhaDoPedido(estado.pedidoAvulso.numero)).getText(),
      /Estornado\s*Estorno feito pelo painel da vitrine ou pelo meio de pagamento\./)
    await capturarTela(sessaoDriver, 'vendas-lista-estornado')
    await (await (await linhaDoPedido(estado.pedidoAvulso.numero)).findElement(By.css('td:nth-child(2)'))).click()
    const motivo = await esperarElemento(sessaoDriver, '[role="dialog"] [data-teste="motivo-estorno"]')
    assert.match(await motivo.getText(), /Estornado · Estorno feito pelo painel da vitrine ou pelo meio de pagamento\./)
    await sessaoDriver.sleep(400)
    await capturarTela(sessaoDriver, 'vendas-pedido-estornado')
    await clicarBotao(sessaoDriver, 'Fechar', 'dialog')
    await esperarSemDialogo(sessaoDriver)
    const lancamentos = await lancamentosDaVitrine()
    assert.equal(lancamentos.length, 2)  // the avulso sale and the package's extra
    assert.deepEqual(lancamentos.filter((l) => l.status === 'cancelado').map((l) => l.valor), [25.5])
  })
})
