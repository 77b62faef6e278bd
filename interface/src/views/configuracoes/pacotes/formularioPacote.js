import { validar, obrigatorio } from '@/utils/validators'
import { aparadoOuNulo, texto } from '@/utils/valoresFormulario'
import { dinheiroParaTexto, lerDinheiro, lerNumero, regraDinheiro, regraQuantidade } from '@/utils/numeros'

// Form state, validation and body of the package dialog. Amounts are typed the Brazilian way (1.200,50).

export function formularioPacoteVazio() {
  return { nome: '', categoria: '', fotos_incluidas: '', preco: '', preco_foto_extra: '', descricao: '' }
}

export function preencherFormularioPacote(form, pacote) {
  Object.assign(form, formularioPacoteVazio())
  if (!pacote) return
  form.nome = pacote.nome ?? ''
  form.descricao = pacote.descricao ?? ''
  form.categoria = pacote.categoria ?? ''
  form.fotos_incluidas = texto(pacote.fotos_incluidas)
  form.preco = dinheiroParaTexto(pacote.preco)
  form.preco_foto_extra = dinheiroParaTexto(pacote.preco_foto_extra)
}

const regrasPacote = {
  nome: [obrigatorio('o nome do pacote')],
  fotos_incluidas: [regraQuantidade('quantas fotos estão incluídas')],
  preco: [regraDinheiro('o valor do pacote')],
  preco_foto_extra: [regraDinheiro('o valor da foto extra', { obrigatorio: false })],
}

export function validarPacote(form) {
  return validar(form, regrasPacote)
}

export function corpoPacote(form) {
  return {
    nome: texto(form.nome).trim(),
    descricao: aparadoOuNulo(form.descricao),
    categoria: form.categoria || null,
    fotos_incluidas: lerNumero(form.fotos_incluidas) ?? 0,
    preco: lerDinheiro(form.preco).valor ?? 0,
    preco_foto_extra: lerDinheiro(form.preco_foto_extra).valor,
  }
}
