// Draws the login background and the logo as SVG and renders them to the small JPEGs the page uses
// (interface/public). Run by hand after changing a drawing: `node gerar-imagens.mjs`. The SVG is rasterised by
// librsvg (through gdk-pixbuf's thumbnailer, which understands gradients and opacity), then ImageMagick
// finishes and encodes the JPEG.
import { writeFileSync, mkdtempSync, rmSync } from 'node:fs'
import { execFileSync } from 'node:child_process'
import { tmpdir } from 'node:os'
import { join, dirname } from 'node:path'
import { fileURLToPath } from 'node:url'

const PUBLICO = join(dirname(fileURLToPath(import.meta.url)), '../../../../public')
const VINHO = '#861222'
const VINHO_CLARO = '#e0485c'

const ponto = (cx, cy, raio, angulo) => [cx + raio * Math.cos(angulo), cy + raio * Math.sin(angulo)]
const fmt = (n) => n.toFixed(1)

// Six aperture blades: each edge of an inner hexagon, extended until it meets the lens ring.
function diafragma(cx, cy, raioAnel, raioAbertura, cor, espessura) {
  const linhas = []
  for (let k = 0; k < 6; k += 1) {
    const a = ponto(cx, cy, raioAbertura, (Math.PI / 3) * k - Math.PI / 2)
    const b = ponto(cx, cy, raioAbertura, (Math.PI / 3) * (k + 1) - Math.PI / 2)
    const [dx, dy] = [b[0] - a[0], b[1] - a[1]]
    const comprimento = Math.hypot(dx, dy)
    const [ux, uy] = [dx / comprimento, dy / comprimento]
    // Solve |a + t·u - c| = raioAnel for the positive t.
    const [px, py] = [a[0] - cx, a[1] - cy]
    const meio = px * ux + py * uy
    const t = -meio + Math.sqrt(meio * meio - (px * px + py * py - raioAnel * raioAnel))
    linhas.push(`<line x1="${fmt(a[0])}" y1="${fmt(a[1])}" x2="${fmt(a[0] + t * ux)}" y2="${fmt(a[1] + t * uy)}"/>`)
  }
  return `<g stroke="${cor}" stroke-width="${espessura}" stroke-linecap="round" fill="none">
    <circle cx="${cx}" cy="${cy}" r="${raioAnel}"/>${linhas.join('')}</g>`
}

function svgLogo() {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="720" height="240" viewBox="0 0 720 240">
  <rect width="720" height="240" fill="#000"/>
  ${diafragma(120, 120, 80, 34, VINHO_CLARO, 11)}
  <text x="236" y="150" font-family="DejaVu Sans" font-weight="bold" font-size="92" fill="#f5f0f1">Estudix</text>
  <rect x="240" y="172" width="120" height="6" rx="3" fill="${VINHO_CLARO}"/>
</svg>`
}

function svgIcone() {
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
  <rect width="64" height="64" rx="14" fill="${VINHO}"/>
  ${diafragma(32, 32, 21, 9, '#fff', 4)}
</svg>
`
}

// A camera on a dark table, lit from behind and the right by red light, with out-of-focus lights behind it.
function svgFundo() {
  const bokeh = [
    [180, 160, 70, 0.18], [330, 90, 40, 0.22], [1380, 140, 90, 0.2], [1240, 260, 50, 0.26], [1500, 420, 60, 0.16],
    [90, 480, 55, 0.12], [1450, 760, 80, 0.1], [260, 820, 60, 0.08], [1080, 120, 34, 0.24],
  ].map(([x, y, r, o]) => `<circle cx="${x}" cy="${y}" r="${r}" fill="${VINHO_CLARO}" fill-opacity="${o}"/>`).join('')
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1600" height="1000" viewBox="0 0 1600 1000">
  <defs>
    <radialGradient id="brilho" cx="0.72" cy="0.3" r="0.7">
      <stop offset="0" stop-color="#5a0c18"/><stop offset="0.45" stop-color="#22070c"/><stop offset="1" stop-color="#070506"/>
    </radialGradient>
    <linearGradient id="mesa" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#1a0d10"/><stop offset="1" stop-color="#050304"/>
    </linearGradient>
    <linearGradient id="corpo" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#2a1519"/><stop offset="0.5" stop-color="#120c0e"/><stop offset="1" stop-color="#080607"/>
    </linearGradient>
    <radialGradient id="vidro" cx="0.4" cy="0.35" r="0.7">
      <stop offset="0" stop-color="#3b0d16"/><stop offset="0.5" stop-color="#12060a"/><stop offset="1" stop-color="#030203"/>
    </radialGradient>
  </defs>
  <rect width="1600" height="1000" fill="url(#brilho)"/>
  <g id="bokeh">${bokeh}</g>
  <rect y="760" width="1600" height="240" fill="url(#mesa)"/>
  <ellipse cx="800" cy="790" rx="430" ry="34" fill="#000" fill-opacity="0.7"/>
  <!-- body, grip and prism hump -->
  <path d="M430 430 Q430 400 460 400 L640 400 L690 330 L910 330 L960 400 L1140 400 Q1170 400 1170 430 L1170 760 Q1170 785 1145 785 L455 785 Q430 785 430 760 Z" fill="url(#corpo)"/>
  <rect x="470" y="360" width="90" height="40" rx="8" fill="#160d10"/>
  <rect x="1040" y="372" width="70" height="28" rx="6" fill="#160d10"/>
  <path d="M430 560 L520 560 L520 785 L455 785 Q430 785 430 760 Z" fill="#0a0708"/>
  <!-- red rim light on the top edges -->
  <path d="M460 401 L640 401 L690 331 L910 331 L960 401 L1140 401 Q1168 401 1169 430" fill="none" stroke="${VINHO_CLARO}" stroke-width="4" stroke-opacity="0.85"/>
  <path d="M1169 430 L1169 760" fill="none" stroke="${VINHO}" stroke-width="6" stroke-opacity="0.8"/>
  <!-- lens: barrel rings, glass and reflections -->
  <circle cx="800" cy="590" r="205" fill="#0b0809" stroke="#24161a" stroke-width="10"/>
  <circle cx="800" cy="590" r="170" fill="#120b0d" stroke="#2f1a1f" stroke-width="6"/>
  <circle cx="800" cy="590" r="132" fill="url(#vidro)" stroke="#1d1114" stroke-width="8"/>
  <circle cx="800" cy="590" r="70" fill="#050304" stroke="#3a0f17" stroke-width="4"/>
  <path d="M700 520 A128 128 0 0 1 820 462" fill="none" stroke="${VINHO_CLARO}" stroke-width="7" stroke-opacity="0.7" stroke-linecap="round"/>
  <path d="M890 680 A128 128 0 0 1 840 712" fill="none" stroke="${VINHO_CLARO}" stroke-width="5" stroke-opacity="0.45" stroke-linecap="round"/>
  <circle cx="760" cy="550" r="14" fill="#f5f0f1" fill-opacity="0.25"/>
  <path d="M612 520 A200 200 0 0 1 760 392" fill="none" stroke="${VINHO_CLARO}" stroke-width="3" stroke-opacity="0.5"/>
  <circle cx="1080" cy="470" r="18" fill="#1c1114" stroke="${VINHO_CLARO}" stroke-width="2" stroke-opacity="0.5"/>
</svg>`
}

function renderizar(svg, destino, argumentosExtras = []) {
  const pasta = mkdtempSync(join(tmpdir(), 'estudix-arte-'))
  try {
    const origem = join(pasta, 'desenho.svg')
    const raster = join(pasta, 'desenho.png')
    writeFileSync(origem, svg)
    const largura = /width="(\d+)"/.exec(svg)[1]
    execFileSync('gdk-pixbuf-thumbnailer', ['-s', largura, origem, raster])
    execFileSync('convert', [raster, '-background', '#000', '-flatten', ...argumentosExtras,
      '-strip', '-quality', '82', '-interlace', 'JPEG', destino])
  } finally {
    rmSync(pasta, { recursive: true, force: true })
  }
}

writeFileSync(join(PUBLICO, 'icone.svg'), svgIcone())
renderizar(svgLogo(), join(PUBLICO, 'logo-foto.jpeg'))
// A soft blur sells the out-of-focus, low-light look; the grain keeps the dark gradients from banding.
renderizar(svgFundo(), join(PUBLICO, 'FUNDO_LOGIN.jpg'), ['-blur', '0x2.5', '-attenuate', '0.35', '+noise', 'Gaussian'])
