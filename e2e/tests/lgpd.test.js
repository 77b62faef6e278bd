// A client's data on request, end to end: a client with a signed contract, a session published to the platform
// and an order bought there with the client's e-mail; "Exportar dados" saves a ZIP where the save dialog says,
// whose page opens in Debian's Chromium; "Excluir dados pessoais" erases the person, anonymises the buyer on
// the platform, and leaves the lists and the month's totals as they were.
import { describe, test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, until, capturarTela, esperarElemento, esperarTexto, pastaArtefatos } from '../lib/host.js'
import { responderDialogos } from '../lib/dialogos.js'
import { clicar, iniciarNavegador } from '../lib/navegador.js'
import { apiDoEstudio, clicarBotao, esperarSemDialogo, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const PESSOA = {
  nome: 'Marina Quintela Costa',
  cpf: '52998224725',
  email: 'marina.quintela@exemplo.test',
  telefone: '11912348765',
  rua: 'Rua dos Girassóis Dourados',
}

// Every file under `pasta` whose bytes or name hold one of the texts.
function procurar(pasta, textos) {
  const achados = []
  for (const nome of readdirSync(pasta, { recursive: true })) {
    const caminho = join(pasta, nome)
    for (const texto of textos) if (caminho.includes(texto)) achados.push(`${texto} no nome ${caminho}`)
    if (!statSync(caminho).isFile()) continue
    const conteudo = readFileSync(caminho).toString('latin1')
    for (const texto of textos) if (conteudo.includes(Buffer.from(texto).toString('latin1'))) achados.push(`${texto} em ${caminho}`)
  }
  return achados
}

describe('a client data request', () => {
  const { sessao, contexto } = usarEstudioConectado({}, { argumentos: ['--pagamento', 'simulado'] })
  const api = apiDoEstudio(sessao)
  const estado = { cliente: null, ensaio: null, contrato: null, zip: null }
  const navegadores = []

  async function navegador() {
    const aberto = await iniciarNavegador()
    navegadores.push(aberto)
    return aberto.driver
  }

  async function fotoDoNavegador(driver, nome) {
    mkdirSync(pastaArtefatos, { recursive: true })
    writeFileSync(join(pastaArtefatos, `${nome}.png`), await driver.takeScreenshot(), 'base64')
  }

  async function selecionarCliente(nome) {
    const driver = sessao.driver
    await irPara(driver, '/clientes', 'input[placeholder="Buscar por nome, e-mail ou telefone…"]')
    const botao = await driver.wait(until.elementLocated(By.xpath(`//button[.//*[normalize-space(.)="${nome}"]]`)), 10000,
      `${nome} não apareceu na lista`)
    await botao.click()
    await esperarTexto(driver, 'Exportar dados')
  }

  before(async () => {
    const cliente = await api('POST', '/clientes/', {
      tipo: 'pf', nome: PESSOA.nome, email: PESSOA.email, telefone: PESSOA.telefone, observacoes: 'Prefere luz natural',
      pf: { cpf: PESSOA.cpf, rg: null, data_nascimento: '1991-07-20' }, pj: null,
      enderecos: [{ rotulo: 'Residencial', cep: '01310100', logradouro: PESSOA.rua, numero: '77', complemento: null,
        bairro: 'Bela Vista', cidade: 'São Paulo', uf: 'SP', principal: true }],
    })
    estado.cliente = cliente
    const contrato = await api('POST', '/contratos/', {
      cliente_id: cliente.id, modelo_id: null, titulo: `Ensaio de família ${PESSOA.nome}`, categoria: 'externo',
      data_evento: null, local: null, fotos_incluidas: 20, valor_total: 900, sinal_percentual: 50, parcelas_restante: 1,
      observacoes: null,
    })
    await api('POST', `/contratos/${contrato.id}/enviar`)
    const hoje = new Date()
    const agora = `${hoje.getFullYear()}-${String(hoje.getMonth() + 1).padStart(2, '0')}-${String(hoje.getDate()).padStart(2, '0')}T08:00:00`
    await api('POST', `/contratos/${contrato.id}/assinar`, { assinado_por: PESSOA.nome, meio: 'papel', assinado_em: agora })
    estado.contrato = contrato

    const pasta = mkdtempSync(join(tmpdir(), 'estudix-e2e-lgpd-'))
    for (let i = 1; i <= 2; i++) execFileSync('convert', ['-size', '900x600', `gradient:#${i}0a0c0-black`, join(pasta, `IMG_${i}.jpg`)])
    const ensaio = await api('POST', '/ensaios/', {
      categoria: 'externo', titulo: `Ensaio ${PESSOA.nome}`, cliente_id: cliente.id, modo_venda: 'avulso', preco_foto_extra: 15,
    })
    await api('POST', '/fotos/importar', { ensaio_id: ensaio.id, pasta })
    const preset = await api('POST', '/presets/', { nome: 'Marca LGPD', tipo: 'texto', texto: 'ESTUDIX', tamanho: 60, cor: '#ffffff', opacidade: 0.6, posicao: 'centro', margem: 0 })
    await api('POST', `/fotos/ensaio/${ensaio.id}/marca-dagua`, { preset_id: preset.id })
    await api('POST', `/publicacao/${ensaio.id}`, { categoria_web: 'CORRIDA_RUA' })
    let publicacao
    for (let i = 0; i < 600; i++) {
      publicacao = await api('GET', `/publicacao/${ensaio.id}`)
      if (publicacao.fase === 'concluida' || publicacao.fase === 'erro') break
      await new Promise((r) => setTimeout(r, 100))
    }
    assert.equal(publicacao.fase, 'concluida', publicacao.erro ?? '')
    estado.ensaio = { id: ensaio.id, link: publicacao.link_publico }
  })

  after(async () => {
    for (const aberto of navegadores) await aberto.encerrar()
  })

  test('the buyer form says what the data is for, and the order is bought with the client\'s e-mail', async () => {
    const driver = await navegador()
    await driver.get(estado.ensaio.link)
    const primeira = (await driver.findElements(By.css('#grade-fotos .foto')))[0]
    await clicar(driver, `.foto[data-foto="${await primeira.getAttribute('data-foto')}"] [data-escolher]`)
    await clicar(driver, '#carrinho-finalizar')
    const uso = await esperarElemento(driver, '#uso-dados')
    assert.match(await uso.getText(), /só para registrar o pedido/)
    await (await driver.wait(until.elementLocated(By.css('#comprador-nome')), 10000)).sendKeys(PESSOA.nome)
    await driver.findElement(By.css('#comprador-email')).sendKeys(PESSOA.email)
    await driver.findElement(By.css('#comprador-telefone')).sendKeys('(11) 91234-8765')
    await fotoDoNavegador(driver, 'lgpd-carrinho')
    await clicar(driver, '#carrinho-pagar')
    await clicar(driver, '#pagamento-aprovar')
    await driver.wait(async () => (await driver.getCurrentUrl()).includes('/pedido/'), 15000, 'a entrega não abriu')
    await driver.get(`${contexto.plataforma.url}/privacidade`)
    await esperarTexto(driver, 'Seus direitos')
    await api('POST', '/pedidos/sincronizar')
    assert.equal((await api('GET', '/pedidos/')).length, 1)
  })

  test('"Exportar dados" saves the ZIP where the dialog says, and its page opens in Chromium', async () => {
    const driver = sessao.driver
    await selecionarCliente(PESSOA.nome)
    const pasta = mkdtempSync(join(tmpdir(), 'estudix-e2e-lgpd-zip-'))
    estado.zip = join(pasta, 'marina.zip')
    responderDialogos(estado.zip)
    await (await driver.findElement(By.css('[data-teste="exportar-dados"]'))).click()
    const aviso = await esperarElemento(driver, '[data-teste="aviso-dados"]', 30000)
    assert.match(await aviso.getText(), /Dados exportados em .*marina\.zip/)
    await capturarTela(driver, 'lgpd-exportado')

    const extraido = mkdtempSync(join(tmpdir(), 'estudix-e2e-lgpd-extraido-'))
    execFileSync('unzip', ['-q', estado.zip, '-d', extraido])
    const dados = JSON.parse(readFileSync(join(extraido, 'dados.json'), 'utf8'))
    assert.equal(dados.cliente.cpf, PESSOA.cpf)
    assert.equal(dados.contratos[0].assinado_por, PESSOA.nome)
    assert.deepEqual(dados.ensaios[0].fotos.map((f) => f.arquivo).sort(), ['IMG_1.jpg', 'IMG_2.jpg'])
    assert.equal(dados.plataforma.online, true)
    assert.equal(dados.plataforma.pedidos[0].comprador_email, PESSOA.email)

    const leitor = await navegador()
    await leitor.get(`file://${join(extraido, 'dados.html')}`)
    await esperarTexto(leitor, `Dados pessoais de ${PESSOA.nome}`)
    const texto = await (await leitor.findElement(By.css('body'))).getText()
    for (const trecho of ['Texto do contrato', 'IMG_2.jpg', 'Vitrine online', 'R$ 15,00', PESSOA.rua]) {
      assert.ok(texto.includes(trecho), `a página não mostra ${trecho}`)
    }
    await fotoDoNavegador(leitor, 'lgpd-pagina-exportada')
  })

  test('"Excluir dados pessoais" erases the person and keeps the lists and totals', async () => {
    const driver = sessao.driver
    const hoje = new Date()
    const mes = `ano=${hoje.getFullYear()}&mes=${hoje.getMonth() + 1}`
    const financeiroAntes = await api('GET', `/financeiro/resumo?${mes}`)
    const vendasAntes = await api('GET', `/pedidos/resumo?${mes}`)
    const contratosAntes = await api('GET', '/contratos/resumo')

    await selecionarCliente(PESSOA.nome)
    await (await driver.findElement(By.css('[data-teste="excluir-dados"]'))).click()
    const modal = await esperarElemento(driver, '[data-teste="exclusao-dados"]')
    assert.match(await modal.getText(), /Ficam, como a lei fiscal e contratual exige/)
    await (await driver.findElement(By.css('label[for="ex-apagar-fotos"]'))).click()
    await driver.sleep(300)
    await capturarTela(driver, 'lgpd-confirmacao')
    await clicarBotao(driver, 'Excluir dados pessoais', 'dialog')
    await esperarSemDialogo(driver)
    const aviso = await esperarElemento(driver, '[data-teste="aviso-dados"]', 30000)
    assert.match(await aviso.getText(), /2 fotos apagadas; comprador anonimizado na vitrine \(1 pedidos\)/)
    const removido = `Cliente removido #${estado.cliente.id}`
    await esperarElemento(driver, '[data-teste="dados-excluidos"]', 20000)
    const titulo = await driver.findElement(By.css('section[aria-label="Detalhes do cliente"] h2'))
    assert.equal(await titulo.getAttribute('title'), removido)
    await driver.sleep(300)
    await capturarTela(driver, 'lgpd-excluido')

    assert.deepEqual(await api('GET', `/financeiro/resumo?${mes}`), financeiroAntes)
    assert.deepEqual(await api('GET', `/pedidos/resumo?${mes}`), vendasAntes)
    assert.deepEqual(await api('GET', '/contratos/resumo'), contratosAntes)
    const [contrato] = await api('GET', '/contratos/')
    assert.equal(contrato.numero, estado.contrato.numero)
    assert.equal(contrato.cliente_nome, removido)

    // The screens still list the record under its new name; the start page and finance open.
    await irPara(driver, '/contratos', 'main')
    await esperarTexto(driver, `#${String(estado.contrato.numero).padStart(4, '0')}`, 15000)
    await capturarTela(driver, 'lgpd-contratos')
    await irPara(driver, '/financeiro', 'main')
    await esperarTexto(driver, 'Sinal')
    await capturarTela(driver, 'lgpd-financeiro')
    await irPara(driver, '/', 'main')
    await esperarTexto(driver, 'Início')
    await capturarTela(driver, 'lgpd-inicio')

    const achados = procurar(sessao.pastaEstudix, [PESSOA.nome, PESSOA.cpf, PESSOA.email, PESSOA.telefone, PESSOA.rua])
    assert.deepEqual(achados, [])
    // The platform's copy of the order lost its buyer too.
    const painel = await navegador()
    await painel.get(`${contexto.plataforma.url}/entrar`)
    await (await esperarElemento(painel, '#entrar-email')).sendKeys(contexto.plataforma.conta.email)
    await painel.findElement(By.css('#entrar-senha')).sendKeys(contexto.plataforma.conta.senha)
    await clicar(painel, '#entrar-enviar')
    const tabela = await esperarElemento(painel, '#tabela-pedidos')
    assert.match(await tabela.getText(), /Comprador removido/)
    assert.ok(!(await tabela.getText()).includes(PESSOA.email))
    await fotoDoNavegador(painel, 'lgpd-painel-vitrine')
    assert.ok(existsSync(estado.zip))
  })
})
