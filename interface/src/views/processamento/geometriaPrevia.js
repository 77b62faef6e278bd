/**
 * Where the preset preview draws a mark. The preview stands for a photo 1,600 px wide drawn `largura` px
 * wide; the backend's engine draws the same proportions on the real photo, so what the photographer places
 * here is what the photos get.
 */
export const LARGURA_REFERENCIA = 1600

export const POSICOES = [
  { valor: 'superior-esquerda', rotulo: 'Superior esquerda' },
  { valor: 'superior-centro', rotulo: 'Superior centro' },
  { valor: 'superior-direita', rotulo: 'Superior direita' },
  { valor: 'meio-esquerda', rotulo: 'Meio esquerda' },
  { valor: 'centro', rotulo: 'Centro' },
  { valor: 'meio-direita', rotulo: 'Meio direita' },
  { valor: 'inferior-esquerda', rotulo: 'Inferior esquerda' },
  { valor: 'inferior-centro', rotulo: 'Inferior centro' },
  { valor: 'inferior-direita', rotulo: 'Inferior direita' },
]

export function rotuloPosicao(valor) {
  return POSICOES.find((p) => p.valor === valor)?.rotulo ?? valor
}

// `centro` is the middle both ways; any other value is "<vertical>-<horizontal>".
function partes(posicao) {
  if (posicao === 'centro') return ['meio', 'centro']
  const [vertical, horizontal] = String(posicao ?? '').split('-')
  return [vertical, horizontal]
}

// The mark's inline style: its anchoring and, for text, its font size.
export function estiloMarca(preset, largura) {
  const k = largura / LARGURA_REFERENCIA
  const d = `${Math.round((preset.margem ?? 0) * k)}px`
  const [vertical, horizontal] = partes(preset.posicao)
  const estilo = { position: 'absolute', opacity: preset.opacidade ?? 0.5 }
  const deslocamento = []
  if (vertical === 'superior') estilo.top = d
  else if (vertical === 'inferior') estilo.bottom = d
  else {
    estilo.top = '50%'
    deslocamento.push('translateY(-50%)')
  }
  if (horizontal === 'esquerda') estilo.left = d
  else if (horizontal === 'direita') estilo.right = d
  else {
    estilo.left = '50%'
    deslocamento.unshift('translateX(-50%)')
  }
  if (deslocamento.length) estilo.transform = deslocamento.join(' ')
  if (preset.tipo === 'texto') {
    // Rounded to a hundredth of a pixel so the size reads plainly (36 → 11.52 px at 320).
    estilo.fontSize = `${Math.round(Math.max(8, (preset.tamanho ?? 36) * k * 1.6) * 100) / 100}px`
    estilo.color = preset.cor || '#ffffff'
  } else {
    estilo.width = `${(preset.escala ?? 0.2) * 100}%`
  }
  return estilo
}
