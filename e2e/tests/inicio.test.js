// The start page through the real window on a seeded year: appointments, quotes, contracts, a year of paid
// entries and three overdue receivables, sessions with photos (some without a mark, one waiting for delivery,
// one published and selling), and paid online orders synced from the platform. The backend's clock is pinned
// to 10:00 of today in São Paulo, so what has passed today and what is still to come is known.
// Every figure a module's screen also shows is read on that screen; every attention item is opened; a sale
// synced by the sales poller's own tick while the page is open shows without reloading the page.
import { describe, test, before } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { mkdtempSync, readFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, capturarTela, esperarElemento, pastaApp } from '../lib/host.js'
import { apiDoEstudio, irPara, usarEstudioConectado } from './clientes-ambiente.js'

const pastaBin = process.env.ESTUDIX_BIN_DIR ?? join(pastaApp, '..', 'bin')
const FUSO = 'America/Sao_Paulo'
const hoje = new Intl.DateTimeFormat('en-CA', { timeZone: FUSO }).format(new Date())
function dia(deslocamento) {
  const data = new Date(`${hoje}T12:00:00Z`)
  data.setUTCDate(data.getUTCDate() + deslocamento)
  return data.toISOString().slice(0, 10)
}
// The first day of the month `atras` months before this one.
function inicioDoMes(atras) {
  const [ano, mes] = hoje.split('-').map(Number)
  const data = new Date(Date.UTC(ano, mes - 1 - atras, 1))
  return data.toISOString().slice(0, 10)
}

// The sales poller repeats every 5 minutes; keep its tick so a test can make those minutes pass. The page is
// wrapped before the sign-in starts the poller, and the tests below never reload it before the sales test.
const GUARDAR_TICK_DO_POLLER = `
  const original = window.setInterval
  window.__ticksPedidos = []
  window.setInterval = function (funcao, ms, ...resto) {
    if (ms === 300000) window.__ticksPedidos.push(funcao)
    return original.call(window, funcao, ms, ...resto)
  }`

describe('start page', () => {
  const { sessao, contexto } = usarEstudioConectado({
    ambiente: { ESTUDIX_AGORA: `${hoje}T10:00:00`, TZ: FUSO },
    aoIniciar: ({ driver }) => driver.executeScript(GUARDAR_TICK_DO_POLLER),
  })
  const estado = { ensaios: {} }
  const driverDe = () => sessao.driver
  const textoDe = (seletor) =>
    driverDe().executeScript('return document.querySelector(arguments[0])?.innerText.replace(/\\s+/g, " ").trim() ?? null', seletor)

  const api = apiDoEstudio(sessao)


  function simularPedidos(quantidade) {
    execFileSync(join(pastaBin, 'estudix-vitrine'), ['simular-pedidos', '--dados', contexto.plataforma.dados,
      '--email', contexto.plataforma.conta.email, '--quantidade', String(quantidade)])
  }

  function fotos(quantas, cor) {
    const pasta = mkdtempSync(join(tmpdir(), 'estudix-e2e-inicio-'))
    for (let n = 1; n <= quantas; n++) {
      execFileSync('convert', ['-size', '600x400', `gradient:${cor}-black`, join(pasta, `IMG_${n}.jpg`)])
    }
    return pasta
  }

  async function novoEnsaio(corpo, quantasFotos, cor) {
    const ensaio = await api('POST', '/ensaios/', corpo)
    if (quantasFotos) await api('POST', '/fotos/importar', { ensaio_id: ensaio.id, pasta: fotos(quantasFotos, cor) })
    return ensaio
  }

  async function semearAgenda(clientes) {
    const marcar = (tipo, titulo, data, hora, status, extra = {}) => api('POST', '/agendamentos/', {
      tipo, titulo, inicio: `${data}T${hora}:00:00`, fim: `${data}T${String(Number(hora) + 1).padStart(2, '0')}:00:00`,
      status, ...extra,
    })
    // Today's past item is a meeting: the agenda screen counts sessions left open by the page's own clock.
    await marcar('reuniao', 'Café com a noiva', hoje, '08', 'confirmado', { cliente_id: clientes.marina })
    await marcar('reuniao', 'Reunião de briefing', hoje, '15', 'pendente', { cliente_id: clientes.joao })
    await marcar('outro', 'Manutenção das lentes', hoje, '11', 'cancelado')
    await marcar('sessao', 'Ensaio gestante', dia(1), '09', 'pendente', { cliente_id: clientes.marina, local_texto: 'Parque Ibirapuera' })
    await marcar('entrega', 'Entrega do álbum', dia(1), '14', 'confirmado', { cliente_id: clientes.joao })
    await marcar('sessao', 'Casamento Ana e Leo', dia(4), '16', 'confirmado')
    await marcar('sessao', 'Ensaio corporativo', dia(10), '09', 'confirmado')
    await marcar('sessao', 'Ensaio de 15 anos', dia(-20), '10', 'confirmado')
    await marcar('sessao', 'Ensaio de outono', dia(-60), '10', 'realizado')
    await marcar('reuniao', 'Reunião anual', dia(-200), '10', 'realizado')
  }

  async function semearDocumentos(clientes) {
    const itens = [{ tipo: 'pacote', descricao: 'Ensaio de 2 horas', quantidade: 1, valor_unitario: 900 }]
    const orcamento = (titulo, validoAte) =>
      api('POST', '/orcamentos/', { cliente_id: clientes.marina, titulo, categoria: 'studio', valido_ate: validoAte, opcoes: [{ nome: 'Proposta', itens }] })
    for (const [titulo, validade, enviar] of [['Ensaio de família', dia(3), true], ['Book profissional', dia(30), true], ['Ensaio pet', dia(5), false]]) {
      const criado = await orcamento(titulo, validade)
      if (enviar) await api('POST', `/orcamentos/${criado.id}/enviar`)
    }
    for (const [titulo, enviar] of [['Casamento Ana e Leo', true], ['Aniversário de 1 ano', true], ['Batizado', false]]) {
      const criado = await api('POST', '/contratos/', { cliente_id: clientes.joao, titulo, categoria: 'evento', data_evento: dia(40), valor_total: 3000 })
      if (enviar) await api('POST', `/contratos/${criado.id}/enviar`)
    }
  }

  // A year of paid work and rent, by month, and three receivables past their due date (R$ 750,50 in all).
  async function semearFinanceiro() {
    for (let atras = 11; atras >= 0; atras--) {
      const inicio = inicioDoMes(atras)
      const pagoEm = atras === 0 ? hoje : `${inicio.slice(0, 8)}10`
      for (const [tipo, descricao, valor] of [['receber', 'Ensaio do mês', 600 + 50 * atras], ['pagar', 'Aluguel do estúdio', 400]]) {
        const lancamento = await api('POST', '/financeiro/', { tipo, descricao, valor, vencimento: pagoEm })
        await api('POST', `/financeiro/${lancamento.id}/pagar`, { forma_pagamento: 'pix', pago_em: pagoEm })
      }
    }
    for (const [descricao, valor, vencimento] of [['Saldo do ensaio gestante', 350, dia(-3)], ['Parcela do book', 220.5, dia(-40)], ['Álbum extra', 180, dia(-75)]]) {
      await api('POST', '/financeiro/', { tipo: 'receber', descricao, valor, vencimento })
    }
    await api('POST', '/financeiro/', { tipo: 'receber', descricao: 'Sinal do casamento', valor: 900, vencimento: hoje })
  }

  async function semearEnsaios(clientes) {
    const preset = await api('POST', '/presets/', { nome: 'Vitrine', tipo: 'texto', texto: 'ESTUDIX', tamanho: 60, cor: '#ffffff', opacidade: 0.6, posicao: 'centro', margem: 0 })
    const marcar = (ensaio) => api('POST', `/fotos/ensaio/${ensaio.id}/marca-dagua`, { preset_id: preset.id })

    const escolhido = await novoEnsaio({ categoria: 'studio', titulo: 'Família Costa', cliente_id: clientes.marina }, 3, '#804020')
    await api('PATCH', `/ensaios/${escolhido.id}`, { status: 'selecao_feita' })
    const externo = await novoEnsaio({ categoria: 'externo', titulo: 'Pôr do sol na praia' }, 2, '#2060a0')
    await marcar(externo)
    const corrida = await novoEnsaio({ categoria: 'evento', titulo: 'Corrida da Ponte', modo_venda: 'avulso', preco_foto_extra: 15 }, 3, '#20a060')
    await marcar(corrida)
    await novoEnsaio({ categoria: 'studio', titulo: 'Rascunho sem fotos' }, 0)
    Object.assign(estado.ensaios, { escolhido: escolhido.id, externo: externo.id, corrida: corrida.id })

    await api('POST', `/publicacao/${corrida.id}`, { categoria_web: 'CORRIDA_RUA' })
    const limite = Date.now() + 60000
    let fase = null
    while (Date.now() < limite) {
      fase = (await api('GET', `/publicacao/${corrida.id}`)).fase
      if (fase === 'concluida' || fase === 'erro') break
      await new Promise((r) => setTimeout(r, 500))
    }
    assert.equal(fase, 'concluida', 'a publicação da corrida não terminou')
  }

  before(async () => {
    // The sign-in opened the start page on a new studio: every part in its empty state, before any seeding.
    await sessao.driver.wait(async () => (await textoDe('main'))?.includes('Tudo em dia'), 15000, 'o início vazio não apareceu')
    const vazio = await textoDe('main')
    for (const trecho of ['nenhum compromisso', 'nada vencido', 'Semana livre', 'Nada em andamento', 'Nenhuma venda ainda.']) {
      assert.ok(vazio.includes(trecho), `"${trecho}" faltou no início vazio: ${vazio}`)
    }
    await capturarTela(sessao.driver, 'inicio--vazio')
    const cliente = (nome, cpf) => api('POST', '/clientes/', {
      tipo: 'pf', nome, email: null, telefone: null, observacoes: null, pf: { cpf, rg: null, data_nascimento: null }, pj: null, enderecos: [],
    })
    const clientes = { marina: (await cliente('Marina Costa', '52998224725')).id, joao: (await cliente('João Prado', '11144477735')).id }
    await semearAgenda(clientes)
    await semearDocumentos(clientes)
    await semearFinanceiro()
    await semearEnsaios(clientes)
    simularPedidos(3)
    const sincronizado = await api('POST', '/pedidos/sincronizar')
    assert.equal(sincronizado.novos.length, 3)
  })

  // A headline card's value and detail, found by its label, once it has finished loading.
  async function cartao(rotulo) {
    let lido = null
    await driverDe().wait(async () => {
      lido = await driverDe().executeScript(`
        const rotulo = [...document.querySelectorAll('main p.uppercase')]
          .find((p) => p.textContent.trim() === arguments[0] && p.nextElementSibling?.matches('[data-carregando], p.tabular-nums'))
        const valor = rotulo?.nextElementSibling
        if (!valor || valor.hasAttribute('data-carregando')) return null
        const ler = (p) => p.textContent.replace(/\\s+/g, ' ').trim()
        return { valor: ler(valor), detalhe: valor.nextElementSibling ? ler(valor.nextElementSibling) : null }`, rotulo)
      return lido !== null
    }, 15000, `o cartão "${rotulo}" não carregou`)
    return lido
  }
  async function abrirInicio() {
    await irPara(driverDe(), '/', '[data-cartao="hoje"]')
    await driverDe().wait(async () => (await textoDe('[data-secao="pendencias"]'))?.includes('itens'), 15000, 'o resumo não carregou')
  }
  const pendencias = () =>
    driverDe().executeScript("return [...document.querySelectorAll('[data-pendencia]')].map((b) => [b.dataset.pendencia, b.innerText.replace(/\\s+/g, ' ').trim()])")

  // Runs first: the page must still be the one the sign-in opened, whose poller tick was kept.
  test('a sale synced by the poller while the page is open shows without a reload', async () => {
    const driver = driverDe()
    // Away and back through the side menu, the way the user goes, so the page (and its poller) stays the same.
    await driver.findElement(By.css('nav [data-rota="ensaios"]')).click()
    await esperarElemento(driver, '[data-teste="cartao-aguardando_entrega"]')
    await driver.findElement(By.css('nav [data-rota="inicio"]')).click()
    await driver.wait(async () => (await textoDe('[data-secao="pendencias"]'))?.includes('itens'), 15000, 'o resumo semeado não apareceu')
    assert.equal(await driver.executeScript('return window.__ticksPedidos?.length ?? 0'), 1, 'o poller de vendas não foi guardado')
    await driver.executeScript('window.__semRecarregar = true')
    const antes = await cartao('A receber no mês')
    assert.match(await textoDe('[data-secao="vendas"]'), /3 pedidos · 3 fotos/)

    simularPedidos(1)
    await driver.executeScript('window.__ticksPedidos.forEach((tick) => tick())')
    // The sale is booked in the finance book as received today, so this month's received amount grows.
    await driver.wait(async () => (await cartao('A receber no mês')).detalhe !== antes.detalhe, 20000, 'a venda nova não apareceu')
    assert.equal(await driver.executeScript('return window.__semRecarregar === true'), true, 'a página foi recarregada')
    await driver.wait(async () => (await textoDe('[data-secao="vendas"]')).includes('4 pedidos · 4 fotos'), 10000,
      'as vendas do mês não passaram a 4 pedidos')
  })

  test('shows the seeded year and the texts of every card and attention item', async () => {
    await abrirInicio()
    // The greeting follows the page's own hour; the name is the signed-in photographer's first word.
    const hora = await driverDe().executeScript('return new Date().getHours()')
    const { nome } = await api('GET', '/auth/me')
    const saudacao = hora < 12 ? 'Bom dia' : hora < 18 ? 'Boa tarde' : 'Boa noite'
    assert.equal(await textoDe('[data-saudacao]'), nome ? `${saudacao}, ${nome.trim().split(/\s+/)[0]}` : saudacao)
    assert.deepEqual(await cartao('Hoje'), { valor: '2', detalhe: 'próximo às 15:00' })
    assert.deepEqual(await cartao('Atrasado'), { valor: 'R$ 750,50', detalhe: '3 parcelas vencidas' })
    assert.deepEqual(await cartao('Aguardando entrega'), { valor: '1', detalhe: 'cliente já escolheu' })
    assert.deepEqual(await pendencias(), [
      ['atrasadas', '3 parcelas vencidas R$ 750,50'],
      ['sem-fechar', '1 sessão realizada sem fechar marque como realizada e gere o ensaio'],
      ['contratos', '2 contratos aguardando assinatura'],
      ['orcamentos', '1 orçamento expira em 7 dias vale um follow-up'],
      ['entrega', '1 ensaio aguardando entrega o cliente já escolheu as fotos'],
      ['marca', "1 ensaio com fotos sem marca d'água"],
      ['confirmar', '1 sessão aguardando confirmação'],
    ])
    assert.match(await textoDe('[data-secao="pendencias"]'), /^Precisa de atenção 7 itens/)
    const proximos = await textoDe('[data-secao="proximos"]')
    assert.match(proximos, /^Próximos 7 dias \d+ compromissos Ver agenda HOJE .*15:00 Reunião de briefing Pendente Reunião João Prado/)
    assert.match(proximos, /09:00 Ensaio gestante Pendente Sessão Marina Costa Parque Ibirapuera/)
    assert.ok(!proximos.includes('Ensaio corporativo'), 'um compromisso de daqui a 10 dias entrou na semana')
    const andamento = await textoDe('[data-secao="andamento"]')
    assert.match(andamento, /Corrida da Ponte Sem cliente · 3 fotos Publicado/)
    assert.match(andamento, /Pôr do sol na praia Sem cliente · 2 fotos/)
    assert.equal(await driverDe().executeScript("return document.querySelectorAll('[data-secao=\"grafico\"] [data-coluna]').length"), 12)
    await driverDe().sleep(800)
    await capturarTela(driverDe(), 'inicio--ano-semeado')
    await driverDe().executeScript("document.querySelector('[data-secao=\"vendas\"]').scrollIntoView({ block: 'end' })")
    await driverDe().sleep(500)
    await capturarTela(driverDe(), 'inicio--ano-semeado-fim')
  })

  test('every figure a module\'s screen also shows equals it there', async () => {
    await abrirInicio()
    const inicio = {
      hoje: await cartao('Hoje'), receber: await cartao('A receber no mês'), atrasado: await cartao('Atrasado'),
      entrega: await cartao('Aguardando entrega'), pendencias: Object.fromEntries(await pendencias()),
      vendas: await textoDe('[data-secao="vendas"]'),
    }
    const contagem = (id) => inicio.pendencias[id]?.split(' ')[0]

    await irPara(driverDe(), '/agenda', '[data-teste="cartao-hoje"]')
    assert.equal((await cartao('Hoje')).valor, inicio.hoje.valor)
    assert.equal((await cartao('Sem fechar')).valor, contagem('sem-fechar'))
    // The agenda's card counts every kind of appointment (the pending briefing too); the start page, sessions only.
    assert.equal(Number((await cartao('Aguardando confirmação')).valor), Number(contagem('confirmar')) + 1)

    await irPara(driverDe(), '/financeiro', '[data-teste="cartao-a_receber"]')
    const receber = await cartao('A receber no mês')
    assert.equal(receber.valor, inicio.receber.valor)
    assert.equal((await cartao('Recebido no mês')).valor, inicio.receber.detalhe.replace(/^recebido /, ''))
    const atrasados = await cartao('Atrasados')
    assert.equal(atrasados.valor, inicio.atrasado.valor)
    assert.equal(atrasados.detalhe, '3 a receber vencidos · cobrar')

    await irPara(driverDe(), '/contratos', 'main')
    assert.equal((await cartao('Aguardando assinatura')).valor, contagem('contratos'))
    await irPara(driverDe(), '/orcamentos', 'main')
    assert.equal((await cartao('Expirando')).valor, contagem('orcamentos'))
    await irPara(driverDe(), '/ensaios', '[data-teste="cartao-aguardando_entrega"]')
    assert.equal((await cartao('Aguardando entrega')).valor, inicio.entrega.valor)

    await irPara(driverDe(), '/vendas', '#vendas-sincronizar')
    const pedidos = (await cartao('Pedidos no mês')).valor
    const fotosVendidas = (await cartao('Fotos vendidas')).valor
    const liquido = (await cartao('Você recebe')).valor
    assert.equal(pedidos, '4')
    assert.ok(inicio.vendas.includes(`${liquido} ${pedidos} pedidos · ${fotosVendidas} fotos`), inicio.vendas)
    // Each recent order: number, buyer, the session's title, then when it was paid and what the studio receives.
    assert.match(inicio.vendas, /#\d+ · Comprador \d+ · Corrida da Ponte \d{2}\/\d{2},? \d{2}:\d{2} R\$ \d+,\d{2}/)
  })

  test('each attention item, card and session opens its screen', async () => {
    const casos = [
      ['[data-pendencia="atrasadas"]', '/financeiro'],
      ['[data-pendencia="sem-fechar"]', '/agenda'],
      ['[data-pendencia="contratos"]', '/contratos'],
      ['[data-pendencia="orcamentos"]', '/orcamentos'],
      ['[data-pendencia="entrega"]', '/ensaios'],
      ['[data-pendencia="marca"]', '/ensaios'],
      ['[data-pendencia="confirmar"]', '/agenda'],
      ['[data-cartao="hoje"]', '/agenda'],
      ['[data-cartao="a-receber"]', '/financeiro'],
      ['[data-cartao="atrasado"]', '/financeiro'],
      ['[data-cartao="entrega"]', '/ensaios'],
      [`[data-ensaio="${estado.ensaios.corrida}"]`, `/ensaios/${estado.ensaios.corrida}`],
    ]
    for (const [seletor, caminho] of casos) {
      await abrirInicio()
      await (await esperarElemento(driverDe(), seletor)).click()
      await driverDe().wait(async () => (await driverDe().getCurrentUrl()).endsWith(caminho), 10000, `${seletor} não abriu ${caminho}`)
    }
  })

  // Last: it stops this session's backend, which the host never restarts.
  test('a failed load shows the danger alert with "tentar de novo"', async () => {
    const driver = driverDe()
    const porta = execFileSync('ss', ['-ltnpH', `sport = :${sessao.portaBackend}`], { encoding: 'utf8' })
    const pid = Number(porta.match(/pid=(\d+)/)?.[1])
    // Only the backend this session's host started: it carries the session's data folder.
    assert.ok(readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(`XDG_DATA_HOME=${sessao.dados}`))
    process.kill(pid, 'SIGTERM')
    // The shell redraws its menu when it notices the backend is gone: find each entry again until a click lands.
    const clicarNoMenu = (rota) => driver.wait(async () => {
      try {
        await driver.findElement(By.css(`nav [data-rota="${rota}"]`)).click()
        return true
      } catch (erro) {
        if (erro.name === 'StaleElementReferenceError') return false
        throw erro
      }
    }, 10000, `o menu não abriu ${rota}`)
    await clicarNoMenu('agenda')
    await driver.wait(async () => (await driver.getCurrentUrl()).endsWith('/agenda'), 10000)
    await clicarNoMenu('inicio')
    const alerta = await esperarElemento(driver, '[role="alert"]', 30000)
    await capturarTela(driver, 'inicio--falha')
    // The title, the message (the screen's fixed text when the host's failure carries none) and the link.
    assert.match(await textoDe('[role="alert"]'), /^Não foi possível carregar o resumo \S.* tentar de novo$/)
    await alerta.findElement(By.xpath('.//button[normalize-space(.)="tentar de novo"]')).click()
    await driver.wait(async () => (await driver.findElements(By.css('[role="alert"]'))).length === 1, 30000)
    assert.match(await textoDe('[data-secao="pendencias"]'), /Tudo em dia/)
  })
})
