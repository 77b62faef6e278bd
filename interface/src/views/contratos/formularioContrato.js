/**
 * The stand-alone contract's form (one not made from a quote): its rules and the body the backend takes.
 * Amounts are typed the Brazilian way (1.500,50) and read by the shared rules.
 */
import { lerDinheiro, lerNumero, regraDinheiro, regraQuantidade } from '@/utils/numeros'
import { obrigatorio, validar } from '@/utils/validators'
import { aparadoOuNulo } from '@/utils/valoresFormulario'
import { regrasDasCondicoes } from '@/views/orcamentos/formularioOrcamento'

export const contratoAvulsoVazio = () => ({
  cliente_id: null, categoria: 'studio', titulo: '', data_evento: '', local: '', fotos_incluidas: '',
  valor_total: '', sinal_percentual: '30', parcelas_restante: '1', observacoes: '',
})

const regras = {
  titulo: [obrigatorio('o título')],
  valor_total: [regraDinheiro('o valor')],
  fotos_incluidas: [regraQuantidade('as fotos incluídas', { obrigatorio: false })],
  // The payment terms follow the quote's rules.
  ...regrasDasCondicoes,
}

export function validarContratoAvulso(form) {
  const erros = validar(form, regras)
  if (form.cliente_id == null) erros.cliente_id = 'Escolha o cliente'
  return erros
}

export function corpoContratoAvulso(form, modeloId) {
  return {
    cliente_id: form.cliente_id,
    modelo_id: modeloId,
    titulo: form.titulo.trim(),
    categoria: form.categoria,
    data_evento: form.data_evento || null,
    local: aparadoOuNulo(form.local),
    fotos_incluidas: lerNumero(form.fotos_incluidas),
    valor_total: lerDinheiro(form.valor_total).valor,
    sinal_percentual: lerNumero(form.sinal_percentual),
    parcelas_restante: lerNumero(form.parcelas_restante),
    observacoes: aparadoOuNulo(form.observacoes),
  }
}
