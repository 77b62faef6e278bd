import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { nextTick } from 'vue'

vi.mock('@/services/cep.service', () => ({ cepService: { buscar: vi.fn() } }))
import { cepService } from '@/services/cep.service'
import { campo, enviarFormulario, erroDe, preencher } from '../__testes__/formularioDom'
import ClienteModal from './ClienteModal.vue'

const CPF = '529.982.247-25'
const CNPJ = '11.222.333/0001-81'

let wrapper
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
})
beforeEach(() => {
  cepService.buscar.mockReset()
})

async function abrir(props = {}) {
  wrapper = mount(ClienteModal, { props: { modelValue: true, ...props }, attachTo: document.body })
  await nextTick()
}

const enviar = () => enviarFormulario('form-cliente')

describe('ClienteModal building the request', () => {
  it('creates a PF client with digits only, nulls for blanks and one principal address', async () => {
    await abrir()
    await preencher({
      'cl-nome': '  Maria Oliveira ',
      'cl-cpf': CPF,
      'cl-telefone': '(11) 98765-4321',
      'cl-email': ' ',
      'cl-cep': '01310-100',
      'cl-logradouro': ' Av. Paulista ',
      'cl-numero': '1000',
      'cl-cidade': 'São Paulo',
      'cl-uf': 'SP',
    })
    await enviar()
    expect(wrapper.emitted('criar')).toEqual([
      [
        {
          tipo: 'pf',
          nome: 'Maria Oliveira',
          email: null,
          telefone: '11987654321',
          observacoes: null,
          pf: { cpf: '52998224725', rg: null, data_nascimento: null },
          pj: null,
          enderecos: [
            {
              rotulo: 'Residencial',
              cep: '01310100',
              logradouro: 'Av. Paulista',
              numero: '1000',
              complemento: null,
              bairro: null,
              cidade: 'São Paulo',
              uf: 'SP',
              principal: true,
            },
          ],
        },
      ],
    ])
  })

  it('creates a PJ client without an address when only the complement is filled', async () => {
    await abrir()
    await preencher({ 'cl-tipo': 'pj' })
    await preencher({
      'cl-nome': 'Estúdio Luz',
      'cl-cnpj': CNPJ,
      'cl-razao': ' Estúdio Luz Fotografia LTDA ',
      'cl-contato': 'Ana',
      'cl-complemento': 'Sala 3',
    })
    await enviar()
    const [[corpo]] = wrapper.emitted('criar')
    expect(corpo.pf).toBe(null)
    expect(corpo.pj).toEqual({
      cnpj: '11222333000181',
      razao_social: 'Estúdio Luz Fotografia LTDA',
      inscricao_estadual: null,
      contato_nome: 'Ana',
    })
    expect(corpo.enderecos).toEqual([])
    expect(erroDe('cl-logradouro')).toBeUndefined()
  })

  it('updates without kind or addresses, sending the shown first address as principal', async () => {
    const cliente = {
      id: 9,
      tipo: 'pf',
      nome: 'João',
      email: 'joao@x.com',
      telefone: '11988887777',
      observacoes: null,
      ativo: true,
      pf: { cpf: '52998224725', rg: '12', data_nascimento: '1990-05-01' },
      pj: null,
      enderecos: [
        { id: 31, rotulo: null, cep: '01310100', logradouro: 'Rua A', numero: null, complemento: null, bairro: null, cidade: 'São Paulo', uf: 'SP', principal: false },
        { id: 32, rotulo: 'Comercial', cep: null, logradouro: 'Rua B', numero: '2', complemento: null, bairro: null, cidade: 'Santos', uf: 'SP', principal: false },
      ],
    }
    await abrir({ cliente })
    expect(campo('cl-tipo').disabled).toBe(true)
    expect(campo('cl-cpf').value).toBe(CPF)
    expect(campo('cl-cep').value).toBe('01310-100')
    expect(campo('cl-rotulo').value).toBe('Residencial')
    await preencher({ 'cl-numero': '55' })
    await enviar()
    expect(cepService.buscar).not.toHaveBeenCalled()
    const [[id, corpo, endereco, enderecoId]] = wrapper.emitted('atualizar')
    expect(id).toBe(9)
    expect(Object.keys(corpo).sort()).toEqual(['email', 'nome', 'observacoes', 'pf', 'telefone'])
    expect(corpo.pf).toEqual({ cpf: '52998224725', rg: '12', data_nascimento: '1990-05-01' })
    expect(endereco).toMatchObject({ logradouro: 'Rua A', numero: '55', rotulo: 'Residencial', principal: true })
    expect(enderecoId).toBe(31)
  })

  it('sends no address part when every address field of an edited client is cleared', async () => {
    const cliente = {
      id: 4, tipo: 'pf', nome: 'Lia', email: null, telefone: null, observacoes: null, ativo: true,
      pf: { cpf: '52998224725', rg: null, data_nascimento: null }, pj: null,
      enderecos: [{ id: 1, rotulo: 'Residencial', cep: null, logradouro: 'Rua', numero: null, complemento: null, bairro: null, cidade: 'Rio', uf: 'RJ', principal: true }],
    }
    await abrir({ cliente })
    await preencher({ 'cl-logradouro': '', 'cl-cidade': '' })
    await enviar()
    const [[, , endereco, enderecoId]] = wrapper.emitted('atualizar')
    expect(endereco).toBe(null)
    expect(enderecoId).toBe(1)
  })

  it('fills a new client from the prefill', async () => {
    await abrir({ prefill: { nome: 'Rita', email: 'rita@x.com', telefone: '11999990000' } })
    expect([campo('cl-nome').value, campo('cl-email').value, campo('cl-telefone').value]).toEqual(['Rita', 'rita@x.com', '(11) 99999-0000'])
  })
})

describe('ClienteModal validation', () => {
  it.each([
    ['empty PF form', {}, { 'cl-nome': 'Informe o nome', 'cl-cpf': 'Informe o CPF' }],
    ['bad CPF and e-mail', { 'cl-nome': 'A', 'cl-cpf': '111.111.111-11', 'cl-email': 'a@b' }, { 'cl-cpf': 'CPF inválido', 'cl-email': 'E-mail inválido' }],
    [
      'address started: street, city and state required, CEP length',
      { 'cl-nome': 'A', 'cl-cpf': CPF, 'cl-bairro': 'Centro', 'cl-cep': '123' },
      { 'cl-logradouro': 'Informe o logradouro', 'cl-cidade': 'Informe a cidade', 'cl-uf': 'Informe a UF', 'cl-cep': 'CEP inválido' },
    ],
  ])('%s', async (_caso, valores, esperado) => {
    await abrir()
    await preencher(valores)
    await enviar()
    for (const [id, mensagem] of Object.entries(esperado)) expect(erroDe(id)).toBe(mensagem)
    expect(wrapper.emitted('criar')).toBeUndefined()
  })

  it('asks a PJ for CNPJ and company name, and clears an error once its field is edited', async () => {
    await abrir()
    await preencher({ 'cl-tipo': 'pj' })
    await preencher({ 'cl-nome': 'Luz', 'cl-cnpj': '11.222.333/0001-80' })
    await enviar()
    expect(erroDe('cl-cnpj')).toBe('CNPJ inválido')
    expect(erroDe('cl-razao')).toBe('Informe a razão social')
    await preencher({ 'cl-cnpj': CNPJ })
    expect(erroDe('cl-cnpj')).toBeUndefined()
    expect(erroDe('cl-razao')).toBe('Informe a razão social')
  })
})
