import { describe, expect, it } from 'vitest'
import { nomeArquivo } from './nomeArquivo.js'

describe('nomeArquivo', () => {
  it.each([
    ['/home/ana/fotos/IMG_0001.CR3', 'IMG_0001.CR3'],
    ['fotos/casamento/IMG_2.jpg', 'IMG_2.jpg'],
    ['IMG_3.jpg', 'IMG_3.jpg'],
    ['C:\\Users\\Ana\\Fotos\\logo.png', 'logo.png'],
    ['pasta/', ''],
    [null, ''],
  ])('%s → %s', (caminho, esperado) => {
    expect(nomeArquivo(caminho)).toBe(esperado)
  })
})
