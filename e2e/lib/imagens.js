// Small real images generated on the fly (no fixtures on disk).
import { crc32, deflateSync } from 'node:zlib'

function bloco(tipo, dados) {
  const tamanho = Buffer.alloc(4)
  tamanho.writeUInt32BE(dados.length)
  const corpo = Buffer.concat([Buffer.from(tipo, 'ascii'), dados])
  const crc = Buffer.alloc(4)
  crc.writeUInt32BE(crc32(corpo) >>> 0)
  return Buffer.concat([tamanho, corpo, crc])
}

// A PNG of one colour ([r, g, b]), width × height.
export function pngSolido(largura, altura, [r, g, b]) {
  const cabecalho = Buffer.alloc(13)
  cabecalho.writeUInt32BE(largura, 0)
  cabecalho.writeUInt32BE(altura, 4)
  cabecalho.set([8, 2, 0, 0, 0], 8)  // 8 bits, RGB
  const linha = Buffer.alloc(1 + largura * 3)
  for (let x = 0; x < largura; x++) linha.set([r, g, b], 1 + x * 3)
  const pixels = Buffer.concat(Array.from({ length: altura }, () => linha))
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    bloco('IHDR', cabecalho),
    bloco('IDAT', deflateSync(pixels)),
    bloco('IEND', Buffer.alloc(0)),
  ])
}
