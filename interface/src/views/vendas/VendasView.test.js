import { describe, it, expect, beforeEach, afterEach } from 'vitest'
import { instalarBackendFalso, removerBackendFalso, ok } from '@/stores/__testes__/backendFalso'
import { abrirPagina, assentar } from '@/router/__testes__/pagina'

const pedido = (numero, status, motivo) => ({
  id: Number(numero), numero, comprador_nome: `Comprador ${numero}`, comprador_email: `c${numero}@x.test`,
  comprador_whatsapp: null, status, pago_em: '2026-03-05T14:30:00', subtotal: 3000, desconto: 0, comissao: 300,
  repasse: 2550, total: 3000, taxa_cliente: false, ensaio_id: null, ensaio_titulo: null, motivo_estorno: motivo,
  itens: [{ foto_id_desktop: 1, foto_id: 1, numero_identificacao: null, incluida: false, preco: 3000 }],
})

let aberta

beforeEach(() => {
  localStorage.clear()
  instalarBackendFalso({
    'GET /auth/me': ok({ id: 1, nome: 'Ana' }),
    'GET /health': ok({ status: 'ok' }),
    'GET /estudio/': ok(null),
    'POST /pedidos/sincronizar': ok({ online: true, sincronizado_em: null, novos: [], atualizados: 0 }),
    'GET /pedidos/': ok([pedido('21', 'estornado', 'selecao_ja_feita'), pedido('22', 'estornado', null), pedido('23', 'pago', null)]),
    'GET /pedidos/resumo': ok({ qtd_pedidos: 3, estornados: 2, fotos: 1, bruto: 3000, comissao: 300, taxa: 150, liquido: 2550 }),
  })
})
afterEach(() => {
  aberta?.pagina.unmount()
  removerBackendFalso()
})

const linha = (numero) =>
  [...document.querySelectorAll('#vendas-tabela tbody tr')].find((tr) => tr.textContent.includes(`#${numero} ·`))

describe('sales screen', () => {
  it('a refunded order reads "Estornado" with its reason, in the list and in its dialog; a paid one has none', async () => {
    aberta = await abrirPagina('/vendas', { token: 'tok' })
    await assentar()
    expect(linha('21').textContent).toMatch(/Estornado\s*O pagamento chegou depois que outro comprador ficou com a seleção/)
    expect(linha('22').querySelector('[data-teste="motivo-estorno"]').textContent.trim())
      .toBe('Estorno feito pelo painel da vitrine ou pelo meio de pagamento.')
    expect(linha('23').querySelector('[data-teste="motivo-estorno"]')).toBeNull()

    linha('21').querySelector('td:nth-child(2)').click()
    await assentar()
    const motivo = document.querySelector('[role="dialog"] [data-teste="motivo-estorno"]')
    expect(motivo.textContent).toMatch(/Estornado · O pagamento chegou depois que outro comprador ficou com a seleção da galeria/)
  })
})
