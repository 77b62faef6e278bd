import { describe, expect, it } from 'vitest'
import { linhaTrabalho } from './linhaTrabalho'

describe('linhaTrabalho', () => {
  it.each([
    [['studio', '2027-03-20', 'Sítio Recanto'], 'Ensaio Studio · 20/03/2027 · Sítio Recanto'],
    [['evento', null, 'Clube'], 'Evento · Clube'],
    [['externo', '2027-03-20', ''], 'Ensaio Externo · 20/03/2027'],
    [[undefined, null, null], ''],
  ])('%j → %j', (partes, linha) => expect(linhaTrabalho(...partes)).toBe(linha))
})
