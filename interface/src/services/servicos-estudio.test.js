import { describe, it, expect, vi, beforeEach } from 'vitest'

vi.mock('@/api', () => ({ chamarApi: vi.fn(async () => null) }))
import { chamarApi } from '@/api'
import { clientesService } from './clientes.service'
import { cepService } from './cep.service'
import { pacotesService } from './pacotes.service'

beforeEach(() => chamarApi.mockClear())

describe('clients, CEP and package requests', () => {
  it.each([
    ['all active clients', () => clientesService.listar(), ['GET', '/clientes/']],
    ['inactive included', () => clientesService.listar('', true), ['GET', '/clientes/?incluir_inativos=true']],
    ['a search, encoded', () => clientesService.listar('ana & cia', true), ['GET', '/clientes/?busca=ana%20%26%20cia&incluir_inativos=true']],
    ['an address change', () => clientesService.atualizarEndereco(3, 8, { principal: true }), ['PATCH', '/clientes/3/enderecos/8', { principal: true }]],
    ['a CEP reduced to digits', () => cepService.buscar('01310-100'), ['GET', '/cep/01310100']],
    ['active packages', () => pacotesService.listar(), ['GET', '/pacotes/']],
    ['every package', () => pacotesService.listar(true), ['GET', '/pacotes/?incluir_inativos=true']],
    ['a package deactivated', () => pacotesService.atualizar(4, { ativo: false }), ['PATCH', '/pacotes/4', { ativo: false }]],
  ])('%s', async (_caso, chamar, argumentos) => {
    await chamar()
    expect(chamarApi).toHaveBeenCalledWith(...argumentos)
  })
})
