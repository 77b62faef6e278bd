import { validar, obrigatorio } from '@/utils/validators'
import { aparadoOuNulo, numeroParaTexto, texto } from '@/utils/valoresFormulario'
import { lerNumero } from '@/views/ensaios/schemas'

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
  form.preco = numeroParaTexto(pacote.preco)
  form.preco_foto_extra = numeroParaTexto(pacote.preco_foto_extra)
}

function numeroObrigatorio(rotulo) {
  return (valor) => {
    const numero = lerNumero(valor)
    return numero === null || numero < 0 ? `Informe ${rotulo}` : undefined
  }
}

function valorOpcional(valor) {
  if (String(valor ?? '').trim() === '') return undefined
  const numero = lerNumero(valor)
  return numero === null || numero < 0 ? 'Valor inválido' : undefined
}

const regrasPacote = {
  nome: [obrigatorio('o nome do pacote')],
  fotos_incluidas: [numeroObrigatorio('quantas fotos estão incluídas')],
  preco: [numeroObrigatorio('o valor do pacote')],
  preco_foto_extra: [valorOpcional],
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
    preco: lerNumero(form.preco) ?? 0,
    preco_foto_extra: lerNumero(form.preco_foto_extra),
  }
}
