import { describe, it, expect, vi, afterEach } from 'vitest'
import { mount, flushPromises } from '@vue/test-utils'
import { nextTick } from 'vue'

vi.mock('@/services/cep.service', () => ({ cepService: { buscar: vi.fn() } }))
import { cepService } from '@/services/cep.service'
import { enviarFormulario } from '../__testes__/formularioDom'
import EnderecoModal from './EnderecoModal.vue'

let wrapper
afterEach(() => {
  wrapper?.unmount()
  document.body.innerHTML = ''
})

async function abrir(endereco) {
  wrapper = mount(EnderecoModal, { props: { modelValue: true, endereco }, attachTo: document.body })
  await nextTick()
}

const enviar = () => enviarFormulario('form-endereco')

describe('EnderecoModal', () => {
  it('opens a stored address without looking its CEP up and saves it with its id', async () => {
    await abrir({ id: 7, rotulo: null, cep: '01310100', logradouro: 'Av. Paulista', numero: '1000', complemento: null, bairro: 'Bela Vista', cidade: 'São Paulo', uf: 'SP', principal: true })
    await flushPromises()
    expect(cepService.buscar).not.toHaveBeenCalled()
    expect(document.getElementById('ed-cep').value).toBe('01310-100')
    expect(document.getElementById('ed-principal').checked).toBe(true)
    await enviar()
    expect(wrapper.emitted('salvar')).toEqual([
      [
        { rotulo: 'Residencial', cep: '01310100', logradouro: 'Av. Paulista', numero: '1000', complemento: null, bairro: 'Bela Vista', cidade: 'São Paulo', uf: 'SP', principal: true },
        7,
      ],
    ])
  })

  it('always validates a new address and emits no id for it', async () => {
    await abrir(null)
    expect(document.getElementById('ed-principal').checked).toBe(false)
    await enviar()
    expect(wrapper.emitted('salvar')).toBeUndefined()
    expect(document.body.textContent).toContain('Informe o logradouro')
    expect(document.body.textContent).toContain('Informe a cidade')
    expect(document.body.textContent).toContain('Informe a UF')
  })
})
