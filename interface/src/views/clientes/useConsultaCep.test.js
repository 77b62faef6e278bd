import { describe, it, expect, vi, beforeEach } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { nextTick, reactive } from 'vue'

vi.mock('@/services/cep.service', () => ({ cepService: { buscar: vi.fn() } }))
import { cepService } from '@/services/cep.service'
import { ApiError } from '@/api'
import { useConsultaCep } from './useConsultaCep'

function formulario(campos = {}) {
  return reactive({ cep: '', logradouro: '', numero: '', complemento: '', bairro: '', cidade: '', uf: '', ...campos })
}

const PAULISTA = { cep: '01310-100', logradouro: 'Avenida Paulista', bairro: 'Bela Vista', cidade: 'São Paulo', uf: 'SP' }

async function digitar(form, cep) {
  form.cep = cep
  await nextTick()
  await flushPromises()
}

beforeEach(() => {
  cepService.buscar.mockReset()
})

describe('useConsultaCep', () => {
  it('looks an 8-digit CEP up once and fills the address, keeping number and complement', async () => {
    let responder
    cepService.buscar.mockImplementation(() => new Promise((resolver) => (responder = resolver)))
    const form = formulario({ numero: '10', complemento: 'ap 1' })
    const { buscando } = useConsultaCep(form)

    form.cep = '0131010'
    await nextTick()
    expect(cepService.buscar).not.toHaveBeenCalled()

    form.cep = '01310100'
    await nextTick()
    expect(cepService.buscar).toHaveBeenCalledWith('01310100')
    expect(buscando.value).toBe(true)

    responder({ ...PAULISTA, cep: '01310100' })
    await flushPromises()
    expect(buscando.value).toBe(false)
    expect(form).toMatchObject({ ...PAULISTA, numero: '10', complemento: 'ap 1' })

    await digitar(form, '01310-10')
    await digitar(form, '01310-100')
    expect(cepService.buscar).toHaveBeenCalledTimes(1)
  })

  it('keeps a typed street and district when the service has none, but replaces city and state', async () => {
    cepService.buscar.mockResolvedValue({ cep: '13560-000', logradouro: null, bairro: null, cidade: 'São Carlos', uf: 'SP' })
    const form = formulario({ logradouro: 'Rua Nove', bairro: 'Centro', cidade: 'Outra', uf: 'RJ' })
    useConsultaCep(form)
    await digitar(form, '13560000')
    expect(form).toMatchObject({ cep: '13560-000', logradouro: 'Rua Nove', bairro: 'Centro', cidade: 'São Carlos', uf: 'SP' })
  })

  it.each([
    ['the backend message', new ApiError(404, 'CEP não encontrado'), 'CEP não encontrado'],
    ['a fixed text when the failure has none', 'sem mensagem', 'Não foi possível consultar o CEP'],
  ])('shows %s on failure, leaves the typed fields and retries the code when typed again', async (_caso, falha, mensagem) => {
    cepService.buscar.mockRejectedValue(falha)
    const form = formulario({ logradouro: 'Rua' })
    const { erroCep, buscando } = useConsultaCep(form)
    await digitar(form, '99999-999')
    expect(erroCep.value).toBe(mensagem)
    expect(buscando.value).toBe(false)
    expect(form).toMatchObject({ cep: '99999-999', logradouro: 'Rua' })

    cepService.buscar.mockResolvedValue({ ...PAULISTA, cep: '99999-999' })
    await digitar(form, '99999-99')
    await digitar(form, '99999-999')
    expect(cepService.buscar).toHaveBeenCalledTimes(2)
    expect(erroCep.value).toBe('')
  })

  it('does not look up a CEP marked as consulted, and drops an answer that arrives after reopening', async () => {
    let responder
    cepService.buscar.mockImplementation(() => new Promise((resolver) => (responder = resolver)))
    const form = formulario()
    const { marcarComoConsultado, buscando } = useConsultaCep(form)

    form.cep = '01310-100'
    marcarComoConsultado(form.cep)
    await nextTick()
    expect(cepService.buscar).not.toHaveBeenCalled()

    await digitar(form, '20040-020')
    expect(cepService.buscar).toHaveBeenCalledTimes(1)
    form.cep = '04538-133'
    marcarComoConsultado(form.cep)
    responder(PAULISTA)
    await flushPromises()
    expect(form.cep).toBe('04538-133')
    expect(form.cidade).toBe('')
    expect(buscando.value).toBe(false)
  })
})
