import { describe, expect, it } from 'vitest'
import { separarTitulo } from './tituloContrato'

describe('título do contrato impresso', () => {
  it.each([
    ['primeira linha em maiúsculas vira título', 'CONTRATO DE SERVIÇOS\n\nCláusula 1', 'CONTRATO DE SERVIÇOS', 'Cláusula 1'],
    ['primeira linha mista fica no corpo', 'Contrato de serviços\nCláusula', null, 'Contrato de serviços\nCláusula'],
    ['primeira linha em branco: sem título, corpo aparado', '\n  \nCONTRATO\ntexto  ', null, 'CONTRATO\ntexto'],
    ['marcação vinda de fora continua texto', 'TÍTULO\n<b>x</b> {{cliente.cpf}}', 'TÍTULO', '<b>x</b> {{cliente.cpf}}'],
  ])('%s', (_, corpo, titulo, resto) => {
    expect(separarTitulo(corpo)).toEqual({ titulo, corpo: resto })
  })
})
