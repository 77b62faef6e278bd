// Every screen in the real window at its smallest size (1024 × 680) and at 1400 × 900, on a studio with some
// of everything: no word of a card, button, tab or label is cut, the page never scrolls sideways, and the
// batch screen's main button is in view. Each screen is kept as a PNG at both sizes (telas--<tela>--<tamanho>).
import { describe, test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, capturarTela, esperarElemento } from '../lib/host.js'
import { responderDialogos } from '../lib/dialogos.js'
import { pngSolido } from '../lib/imagens.js'
import { apiDoEstudio, clicarBotao, digitar, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const TAMANHOS = [
  [1024, 680],
  [1400, 900],
]

const hoje = new Date().toISOString().slice(0, 10)
function dia(deslocamento) {
  const data = new Date(`${hoje}T12:00:00Z`)
  data.setUTCDate(data.getUTCDate() + deslocamento)
  return data.toISOString().slice(0, 10)
}

// Text that does not fit its box: an element with its own text whose content is wider than it (cut by an
// ellipsis or a hidden overflow, or spilling over its neighbours). A name the page shortens on purpose keeps
// the whole text in its `title`, and is not counted.
const MEDIR_CORTES = `
  const cortes = []
  for (const el of document.querySelectorAll('#app *')) {
    if (!el.getClientRects().length || (window.__comTitulo !== true && el.closest('[title]'))) continue
    const proprio = [...el.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim())
    // clientWidth 1: text kept for screen readers only.
    if (!proprio || el.clientWidth <= 1) continue
    if (el.scrollWidth > el.clientWidth + 1) {
      cortes.push(el.tagName.toLowerCase() + ': ' + el.textContent.replace(/\\s+/g, ' ').trim().slice(0, 80))
    }
  }
  const raiz = document.scrollingElement
  if (raiz.scrollWidth > raiz.clientWidth + 1) cortes.push('a página rola para o lado')
  return cortes`

describe('screens at 1024 × 680 and 1400 × 900', () => {
  const { sessao } = usarEstudioConectado()
  const api = apiDoEstudio(sessao)
  const pasta = mkdtempSync(join(tmpdir(), 'estudix-telas-'))
  const ids = {}
  after(() => rmSync(pasta, { recursive: true, force: true }))

  before(async () => {
    const cliente = (nome, cpf) => api('POST', '/clientes/', {
      tipo: 'pf', nome, email: 'cliente@exemplo.com.br', telefone: '11988887777', observacoes: null,
      pf: { cpf, rg: null, data_nascimento: null }, pj: null, enderecos: [],
    })
    const marina = await cliente('Maria Aparecida dos Santos Albuquerque Figueiredo', '52998224725')
    await cliente('João Prado', '11144477735')
    const marcar = (tipo, titulo, data, hora, status) => api('POST', '/agendamentos/', {
      tipo, titulo, inicio: `${data}T${hora}:00:00`, fim: `${data}T${hora}:59:00`, status, cliente_id: marina.id,
    })
    await marcar('sessao', 'Ensaio gestante no parque', dia(1), '09', 'pendente')
    await marcar('reuniao', 'Reunião de briefing do casamento', dia(2), '15', 'pendente')
    await marcar('entrega', 'Entrega do álbum', dia(3), '14', 'confirmado')
    const itens = [
      { tipo: 'pacote', descricao: 'Ensaio de 2 horas com 30 fotos tratadas', quantidade: 1, valor_unitario: 1900 },
      { tipo: 'adicional', descricao: 'Álbum 30x30 com capa em couro', quantidade: 1, valor_unitario: 1250.5 },
    ]
    const orcamento = await api('POST', '/orcamentos/', {
      cliente_id: marina.id, titulo: 'Casamento na fazenda', categoria: 'evento', valido_ate: dia(20),
      opcoes: [{ nome: 'Opção 1', itens }, { nome: 'Opção 2', itens: itens.slice(0, 1) }],
    })
    await api('POST', `/orcamentos/${orcamento.id}/enviar`)
    const contrato = await api('POST', '/contratos/', {
      cliente_id: marina.id, titulo: 'Casamento na fazenda', categoria: 'evento', data_evento: dia(40), valor_total: 3150.5,
    })
    await api('POST', `/contratos/${contrato.id}/enviar`)
    await api('POST', '/financeiro/', { tipo: 'receber', descricao: 'Sinal do casamento na fazenda', valor: 945.15, vencimento: dia(-3) })
    await api('POST', '/financeiro/', { tipo: 'pagar', descricao: 'Aluguel do estúdio', valor: 2400, vencimento: dia(5) })
    for (let n = 1; n <= 6; n++) writeFileSync(join(pasta, `IMG_000${n}.png`), pngSolido(300, 200, [40 * n, 80, 120]))
    const ensaio = await api('POST', '/ensaios/', { categoria: 'studio', titulo: 'Ensaio de família no estúdio', cliente_id: marina.id })
    await api('POST', '/fotos/importar', { ensaio_id: ensaio.id, pasta })
    await api('POST', '/ensaios/', { categoria: 'evento', titulo: 'Corrida da Ponte', modo_venda: 'entrega' })
    await api('POST', '/presets/', { nome: 'Padrão', tipo: 'texto', texto: '© Estúdio Luz', tamanho: 36, cor: '#ffffff', opacidade: 0.5, posicao: 'inferior-direita', margem: 24 })
    Object.assign(ids, { orcamento: orcamento.id, contrato: contrato.id, ensaio: ensaio.id })
  })

  const telas = () => [
    ['inicio', '/', 'main'],
    ['agenda', '/agenda', '[data-calendario-mes]'],
    ['clientes', '/clientes', 'main'],
    ['ensaios', '/ensaios', 'main'],
    ['ensaio', `/ensaios/${ids.ensaio}`, 'main'],
    ['orcamentos', '/orcamentos', 'main'],
    ['orcamento-novo', '/orcamentos/novo', '[data-teste="opcao-1"]'],
    ['orcamento', `/orcamentos/${ids.orcamento}`, '[data-teste="opcao-2"]'],
    ['orcamento-impresso', `/orcamentos/${ids.orcamento}/imprimir`, '.nome-opcao'],
    ['contratos', '/contratos', 'main'],
    ['contrato-novo', '/contratos/novo', 'main'],
    ['contrato', `/contratos/${ids.contrato}`, 'main'],
    ['financeiro', '/financeiro', 'main'],
    ['vendas', '/vendas', 'main'],
    ...['estudio', 'precos', 'marca', 'contratos', 'financeiro', 'mensagens'].map((aba) =>
      [`configuracoes-${aba}`, `/configuracoes?aba=${aba}`, `#aba-${aba}`]),
  ]

  async function medir(driver, nome, largura, altura) {
    await driver.manage().window().setRect({ width: largura, height: altura })
    await driver.sleep(700)
    await capturarTela(driver, `telas--${nome}--${largura}x${altura}`)
    if (process.env.TELAS_TUDO) await driver.executeScript('window.__comTitulo = true')
    return (await driver.executeScript(MEDIR_CORTES)).map((corte) => `${nome} ${largura}×${altura}: ${corte}`)
  }

  test('no screen cuts a word or scrolls sideways', async () => {
    const { driver } = sessao
    const cortes = []
    for (const [nome, caminho, pronto] of telas()) {
      try {
        await irPara(driver, caminho, pronto)
      } catch (erro) {
        cortes.push(`${nome}: não abriu (${erro.message})`)
        continue
      }
      // Lists and cards fill in after their requests.
      await driver.sleep(1200)
      for (const [largura, altura] of TAMANHOS) cortes.push(...(await medir(driver, nome, largura, altura)))
    }
    assert.deepEqual(cortes, [])
  })

  test('typing into a filled date field replaces its date', async () => {
    const { driver } = sessao
    await irPara(driver, '/orcamentos/novo', '#or-data')
    const campo = await driver.findElement(By.css('#or-data'))
    await campo.sendKeys('10012027')
    await driver.findElement(By.css('main h2, main')).click()
    assert.equal(await campo.getAttribute('value'), '10/01/2027')
    await campo.click()
    await campo.sendKeys('15022027')
    assert.equal(await campo.getAttribute('value'), '15/02/2027')
  })

  test('the new watermark dialog shows the picked logo, and fits both sizes', async () => {
    const { driver } = sessao
    // Kept apart from the photos, so the batch below lists the six of them.
    mkdirSync(join(pasta, 'marca'), { recursive: true })
    const logo = join(pasta, 'marca', 'logo.png')
    writeFileSync(logo, pngSolido(800, 200, [230, 200, 40]))
    await irPara(driver, '/configuracoes?aba=marca', '#pr-novo')
    await clicarBotao(driver, 'Novo modelo')
    await digitar(driver, '#pr-nome', 'Logo dourado')
    await clicarBotao(driver, 'Logo', 'dialogo')
    responderDialogos(logo)
    await (await esperarElemento(driver, '#pr-escolher-logo')).click()
    const marca = await esperarElemento(driver, '[data-previa] img[data-marca][src^="data:image/png"]')
    await driver.wait(() => driver.executeScript('return arguments[0].complete && arguments[0].naturalWidth > 0', marca), 5000)
    const cortes = []
    for (const [largura, altura] of TAMANHOS) {
      cortes.push(...(await medir(driver, 'dialogo-modelo-de-marca', largura, altura)))
      // The logo covers 20% of the preview's width, as it will of the photo's.
      const proporcao = await driver.executeScript(
        "const img = document.querySelector('[data-previa] img[data-marca]'); return img.getBoundingClientRect().width / img.parentElement.clientWidth")
      assert.ok(Math.abs(proporcao - 0.2) < 0.01, `o logo ocupa ${proporcao} da prévia`)
    }
    assert.deepEqual(cortes, [])
  })

  test('the batch screen shows "Processar 6 fotos" without scrolling at both sizes', async () => {
    const { driver } = sessao
    await irPara(driver, '/processar', '#pr-add-pasta')
    responderDialogos(pasta)
    await (await driver.findElement(By.css('#pr-add-pasta'))).click()
    await driver.wait(async () => (await driver.findElement(By.css('#pr-processar')).getText()) === 'Processar 6 fotos', 15000)
    for (const [largura, altura] of TAMANHOS) {
      const cortes = await medir(driver, 'processar', largura, altura)
      assert.deepEqual(cortes, [])
      const [topo, base, janela] = await driver.executeScript(
        "const r = document.querySelector('#pr-processar').getBoundingClientRect(); return [r.top, r.bottom, window.innerHeight]")
      assert.ok(topo >= 0 && base <= janela, `"Processar" fora da vista em ${largura}×${altura}: ${topo}–${base} de ${janela}`)
    }
  })
})
