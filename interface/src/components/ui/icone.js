/**
 * The icon function: turns an icon's drawing (a list of [tag, attributes, children?] nodes in a
 * 24 × 24 box, as the `lucide` package exports them) into a Vue component.
 *
 * Props: `size` (24), `color` (currentColor), `strokeWidth` (2), `absoluteStrokeWidth` (keeps the
 * line as thick as at 24 px whatever the size). Other attributes (class, style, aria-*) go onto the
 * <svg>; the default slot adds content (a <title>, for instance) after the drawing.
 */
import { defineComponent, h } from 'vue'

const SVG_NS = 'http://www.w3.org/2000/svg'

function desenhar(nos) {
  return nos.map(([tag, atributos, filhos]) => h(tag, { ...atributos }, filhos ? desenhar(filhos) : undefined))
}

function temAtributoAcessivel(atributos) {
  return Object.keys(atributos).some((nome) => nome.startsWith('aria-') || nome === 'role' || nome === 'title')
}

/** Stroke width actually drawn: absolute widths are scaled back so the line keeps its thickness. */
export function larguraDoTraco(strokeWidth, size, absoluteStrokeWidth) {
  if (!absoluteStrokeWidth) return strokeWidth
  return (Number(strokeWidth) * 24) / Number(size)
}

export function criarIcone(nome, elementos) {
  return defineComponent({
    name: `Icone-${nome}`,
    inheritAttrs: false,
    props: {
      size: { type: [Number, String], default: 24 },
      color: { type: String, default: 'currentColor' },
      strokeWidth: { type: [Number, String], default: 2 },
      absoluteStrokeWidth: { type: Boolean, default: false },
    },
    setup(props, { attrs, slots }) {
      return () => {
        const conteudo = slots.default?.() ?? []
        const oculto = conteudo.length === 0 && !temAtributoAcessivel(attrs)
        return h(
          'svg',
          {
            xmlns: SVG_NS,
            width: props.size,
            height: props.size,
            viewBox: '0 0 24 24',
            fill: 'none',
            stroke: props.color,
            'stroke-width': larguraDoTraco(props.strokeWidth, props.size, props.absoluteStrokeWidth),
            'stroke-linecap': 'round',
            'stroke-linejoin': 'round',
            ...(oculto ? { 'aria-hidden': 'true' } : {}),
            ...attrs,
            class: ['icone', `icone-${nome}`, attrs.class],
          },
          [...desenhar(elementos), ...conteudo],
        )
      }
    },
  })
}
