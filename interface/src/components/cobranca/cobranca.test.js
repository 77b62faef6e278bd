// The send-and-charge parts: saving a printout as PDF through the host, the Pix and WhatsApp buttons with and
// without what they need, and the Pix fields of the studio form.
import { afterEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'

const push = vi.fn()
vi.mock('vue-router', () => ({ useRouter: () => ({ push, back: vi.fn() }), useRoute: () => ({ params: {} }) }))

import { falha, instalarBackendFalso, ok, removerBackendFalso } from '@/stores/__testes__/backendFalso'
import { useEstudio } from '@/stores/useEstudio'
import BarraImpressao from '@/views/documentos/BarraImpressao.vue'
import { validarPix, registroPix } from '@/views/configuracoes/chavePix'
import { nomeArquivoDocumento } from '@/views/documentos/listaDocumentos'
import BotaoCobrarPix from './BotaoCobrarPix.vue'
import BotaoWhatsapp from './BotaoWhatsapp.vue'

const ESTUDIO = { nome_fantasia: 'Luz', pix_tipo: 'email', pix_chave: 'a@luz.test', pix_nome: 'Luz', pix_cidade: 'Natal' }
const COBRANCA = { rotulo: 'Parcela 1/3', valor: 233.34, vencimento: '2026-04-10', txid: 'CTR0002P1', codigo: '000201…6304ABCD', qr: 'data:image/png;base64,AAAA' }

let wrapper
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
  removerBackendFalso()
  useEstudio().limpar()
  push.mockReset()
})

async function comEstudio(estudio) {
  instalarBackendFalso({ 'GET /estudio/': ok(estudio) })
  await useEstudio().carregar()
}

describe('BarraImpressao "Salvar PDF"', () => {
  function montar(resposta) {
    const ponte = { baseArquivos: '', invocar: vi.fn(async (comando) => (comando === 'print.save_pdf' ? resposta() : null)) }
    window.__estudix = ponte
    wrapper = mount(BarraImpressao, { props: { nomeArquivo: 'Orçamento 0008 - Maria Souza', margens: { topo: 18 } } })
    return ponte
  }

  it('asks the host to save under the document name, then offers "Abrir pasta" on the saved file', async () => {
    const ponte = montar(() => ({ caminho: '/home/ana/Orçamento 0008 - Maria Souza.pdf' }))
    await wrapper.get('#salvar-pdf').trigger('click')
    await flushPromises()
    expect(ponte.invocar).toHaveBeenCalledWith('print.save_pdf', { nome: 'Orçamento 0008 - Maria Souza', margens_mm: { topo: 18 } })
    expect(wrapper.text()).toContain('PDF salvo.')
    await wrapper.get('[data-acao="abrir-pasta"]').trigger('click')
    expect(ponte.invocar).toHaveBeenLastCalledWith('opener.reveal_item_in_dir', { paths: ['/home/ana/Orçamento 0008 - Maria Souza.pdf'] })
  })

  it('says nothing when the dialog was cancelled and shows the host\'s failure text', async () => {
    montar(() => null)
    await wrapper.get('#salvar-pdf').trigger('click')
    await flushPromises()
    expect(wrapper.find('[role="status"]').exists()).toBe(false)
    wrapper.unmount()
    montar(() => Promise.reject('Não foi possível salvar o PDF em /x.pdf: Permission denied'))
    await wrapper.get('#salvar-pdf').trigger('click')
    await flushPromises()
    expect(wrapper.get('[role="status"]').text()).toContain('Permission denied')
    expect(wrapper.find('[data-acao="abrir-pasta"]').exists()).toBe(false)
  })

  it('names the file after the document number and the client', () => {
    expect(nomeArquivoDocumento('Orçamento', 8, 'Maria Souza')).toBe('Orçamento 0008 - Maria Souza')
    expect(nomeArquivoDocumento('Contrato', 12345, null)).toBe('Contrato 12345')
  })
})

describe('BotaoCobrarPix', () => {
  it('without a key says what is missing and opens the settings', async () => {
    await comEstudio({ ...ESTUDIO, pix_tipo: null, pix_chave: null })
    wrapper = mount(BotaoCobrarPix, { props: { carregar: vi.fn() }, attachTo: document.body })
    expect(wrapper.text()).toContain('Cadastre a chave Pix do estúdio')
    await wrapper.get('[data-acao="cobrar-pix"]').trigger('click')
    expect(push).toHaveBeenCalledWith({ name: 'configuracoes', query: { aba: 'estudio' } })
  })

  it('with a key shows the backend\'s QR and code', async () => {
    await comEstudio(ESTUDIO)
    const carregar = vi.fn().mockResolvedValue(COBRANCA)
    wrapper = mount(BotaoCobrarPix, { props: { carregar }, attachTo: document.body })
    await wrapper.get('[data-acao="cobrar-pix"]').trigger('click')
    await flushPromises()
    expect(document.querySelector('.pix-qr').getAttribute('src')).toBe(COBRANCA.qr)
    expect(document.querySelector('.pix-codigo').value).toBe(COBRANCA.codigo)
    expect(document.body.textContent).toMatch(/R\$\s233,34/)
  })
})

describe('BotaoWhatsapp', () => {
  it('hands the backend\'s wa.me address to the host opener', async () => {
    const backend = instalarBackendFalso({
      'GET /whatsapp/agendamentos/7': ok({ texto: 'Olá', url: 'https://wa.me/5511988887777?text=Ol%C3%A1' }),
    })
    wrapper = mount(BotaoWhatsapp, { props: { recurso: 'agendamentos', id: 7 } })
    await wrapper.get('[data-acao="whatsapp"]').trigger('click')
    await flushPromises()
    expect(backend.comandos().at(-1)).toEqual({ comando: 'opener.open_url', argumentos: { url: 'https://wa.me/5511988887777?text=Ol%C3%A1' } })
  })

  it('says so when the client has no mobile, and leads to the settings without a Pix key', async () => {
    const backend = instalarBackendFalso({
      'GET /whatsapp/agendamentos/7': falha(422, 'O cliente não tem celular cadastrado.', 'cliente_sem_celular'),
      'GET /whatsapp/lancamentos/3': falha(422, 'Cadastre a chave Pix…', 'pix_sem_chave'),
    })
    wrapper = mount(BotaoWhatsapp, { props: { recurso: 'agendamentos', id: 7 } })
    await wrapper.get('[data-acao="whatsapp"]').trigger('click')
    await flushPromises()
    expect(wrapper.text()).toBe('Cliente sem celular cadastrado')
    expect(backend.comandos().some((c) => c.comando === 'opener.open_url')).toBe(false)

    wrapper.unmount()
    wrapper = mount(BotaoWhatsapp, { props: { recurso: 'lancamentos', id: 3 } })
    await wrapper.get('[data-acao="whatsapp"]').trigger('click')
    await flushPromises()
    expect(wrapper.text()).toBe('Cadastre a chave Pix do estúdio')
    await wrapper.get('[data-acao="whatsapp"]').trigger('click')
    expect(push).toHaveBeenCalledWith({ name: 'configuracoes', query: { aba: 'estudio' } })
  })
})

describe('Pix fields of the studio form', () => {
  const base = { pix_tipo: 'cpf', pix_chave: '529.982.247-25', pix_nome: 'Ana', pix_cidade: 'Natal' }
  it.each([
    ['cpf', '529.982.247-25', undefined],
    ['cpf', '529.982.247-24', 'CPF inválido'],
    ['cnpj', '11.222.333/0001-81', undefined],
    ['cnpj', '11.222.333/0001-80', 'CNPJ inválido'],
    ['email', 'ana@luz.test', undefined],
    ['email', 'ana@', 'E-mail inválido'],
    ['celular', '(11) 98765-4321', undefined],
    ['celular', '(11) 3456-7890', 'Celular inválido: DDD e 9 dígitos'],
    ['aleatoria', '123e4567-e89b-12d3-a456-426614174000', undefined],
    ['aleatoria', '123e4567e89b12d3a456426614174000', 'Chave aleatória inválida'],
  ])('%s %s', (tipo, chave, erro) => {
    expect(validarPix({ ...base, pix_tipo: tipo, pix_chave: chave }).pix_chave).toBe(erro)
  })

  it('counts the name and city without accents, and sends them without', () => {
    const longo = { ...base, pix_nome: 'Estúdio Fotográfico Conceição', pix_cidade: 'São José dos Campos' }
    expect(validarPix(longo)).toEqual({ pix_nome: 'Até 25 caracteres', pix_cidade: 'Até 15 caracteres' })
    expect(validarPix({ ...base, pix_nome: 'Conceição Fotografia' })).toEqual({})
    expect(registroPix({ ...base, pix_nome: ' Conceição ', pix_cidade: 'São Paulo' })).toMatchObject({ pix_nome: 'Conceicao', pix_cidade: 'Sao Paulo' })
    expect(registroPix({ ...base, pix_tipo: '' })).toEqual({ pix_tipo: null, pix_chave: null, pix_nome: null, pix_cidade: null })
    expect(validarPix({ ...base, pix_tipo: '', pix_chave: 'lixo' })).toEqual({})
  })
})
