import { obrigatorio, validar } from '@/utils/validators'
import { rotuloPosicao } from '@/views/processamento/geometriaPrevia'

// Form state, validation and body of the preset dialog, and the facts line of a preset's card.

export function formularioPresetVazio() {
  return {
    nome: '',
    tipo: 'texto',
    texto: '',
    tamanho: 36,
    cor: '#ffffff',
    opacidade: 50,
    imagem_path: '',
    escala: 20,
    posicao: 'inferior-direita',
    margem: 24,
  }
}

const porcento = (fracao) => Math.round(fracao * 100)

// Switching the type keeps the other type's values in the form; only the body drops them.
export function preencherFormularioPreset(form, preset) {
  Object.assign(form, formularioPresetVazio())
  if (!preset) return
  form.nome = preset.nome ?? ''
  form.tipo = preset.tipo ?? 'texto'
  form.texto = preset.texto ?? ''
  form.tamanho = preset.tamanho ?? 36
  form.cor = preset.cor ?? '#ffffff'
  form.opacidade = preset.opacidade != null ? porcento(preset.opacidade) : form.tipo === 'imagem' ? 80 : 50
  form.imagem_path = preset.imagem_path ?? ''
  form.escala = preset.escala != null ? porcento(preset.escala) : 20
  form.posicao = preset.posicao ?? 'inferior-direita'
  form.margem = preset.margem ?? 24
}

export function validarPreset(form) {
  const regras = { nome: [obrigatorio('o nome do modelo')] }
  if (form.tipo === 'texto') regras.texto = [obrigatorio('o texto da marca')]
  else regras.imagem_path = [obrigatorio('a imagem da marca')]
  return validar(form, regras)
}

export function corpoPreset(form) {
  const texto = form.tipo === 'texto'
  return {
    nome: form.nome.trim(),
    tipo: form.tipo,
    texto: texto ? form.texto.trim() : null,
    tamanho: texto ? Number(form.tamanho) : null,
    cor: texto ? form.cor : null,
    opacidade: Number(form.opacidade) / 100,
    imagem_path: texto ? null : form.imagem_path,
    escala: texto ? null : Number(form.escala) / 100,
    posicao: form.posicao,
    margem: Number(form.margem),
  }
}

// The preset the dialog's preview draws: the form as it stands.
export function presetDoFormulario(form) {
  return { ...corpoPreset(form), texto: form.texto.trim() }
}

export function fatosPreset(preset) {
  const fatos = [rotuloPosicao(preset.posicao), `opacidade ${porcento(preset.opacidade ?? 0.5)}%`]
  if (preset.tipo === 'texto') fatos.push(`${preset.tamanho ?? 36} px`)
  else fatos.push(`${porcento(preset.escala ?? 0.2)}% da largura`)
  fatos.push(`margem ${preset.margem} px`)
  return fatos
}
