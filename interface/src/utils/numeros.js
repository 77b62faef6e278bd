/**
 * Numbers typed the Brazilian way. The comma is the decimal separator and "." groups thousands
 * ("1.500", "1.500,50", "1.234.567,89"); but a "." followed by one or two digits at the end of a text without
 * a comma is a decimal point, as people paste it ("800.00", "49.9"). Anything else ("1e3", "0x10", "1.5000",
 * "12,5,1") is unreadable, like a blank field.
 *
 *   lerNumero('1.500,50')              // 1500.5
 *   lerDinheiro('0,125')               // { valor: null, erro: 'Use no máximo dois dígitos depois da vírgula' }
 *   regraDinheiro('o valor do pacote') // a form rule (see validators.js)
 */

const MILHARES = /^\d{1,3}(\.\d{3})+$/
const INTEIRO = /^\d+$/
const PONTO_DECIMAL = /^(\d+)\.(\d{1,2})$/

// The integer part and the decimals of an unsigned text, or null when it is not a Brazilian number.
function partes(texto) {
  const virgula = texto.split(',')
  if (virgula.length > 2) return null
  if (virgula.length === 2) {
    const [inteira, decimais] = virgula
    const inteiraValida = inteira === '' || INTEIRO.test(inteira) || MILHARES.test(inteira)
    if (!inteiraValida || !INTEIRO.test(decimais) || (inteira === '' && decimais === '')) return null
    return { inteira: inteira.replaceAll('.', '') || '0', decimais }
  }
  if (INTEIRO.test(texto)) return { inteira: texto, decimais: '' }
  if (MILHARES.test(texto)) return { inteira: texto.replaceAll('.', ''), decimais: '' }
  const ponto = PONTO_DECIMAL.exec(texto)
  return ponto ? { inteira: ponto[1], decimais: ponto[2] } : null
}

// { numero, decimais } of a text, or null when blank or unreadable.
function ler(texto) {
  if (texto == null) return null
  if (typeof texto === 'number') return Number.isFinite(texto) ? { numero: texto, casas: 0 } : null
  let limpo = String(texto).trim()
  const negativo = limpo.startsWith('-')
  if (negativo) limpo = limpo.slice(1).trim()
  const lido = partes(limpo)
  if (!lido) return null
  const numero = Number(`${lido.inteira}.${lido.decimais || '0'}`)
  return { numero: negativo && numero !== 0 ? -numero : numero, casas: lido.decimais.length }
}

/** A quantity or a percentage: the number, or null when blank or unreadable. */
export function lerNumero(texto) {
  return ler(texto)?.numero ?? null
}

export const MENSAGENS_DINHEIRO = {
  ilegivel: 'Valor inválido: use só números, como 1.500,00',
  casas: 'Use no máximo dois dígitos depois da vírgula',
  negativo: 'O valor não pode ser negativo',
}

/**
 * An amount of money: { valor, erro }. Blank gives { valor: null }; more than two decimals or a negative
 * amount (unless `permitirNegativo`) is refused, never rounded or turned positive.
 */
export function lerDinheiro(texto, { permitirNegativo = false } = {}) {
  if (texto == null || String(texto).trim() === '') return { valor: null, erro: undefined }
  const lido = ler(texto)
  if (!lido) return { valor: null, erro: MENSAGENS_DINHEIRO.ilegivel }
  if (lido.casas > 2) return { valor: null, erro: MENSAGENS_DINHEIRO.casas }
  if (lido.numero < 0 && !permitirNegativo) return { valor: null, erro: MENSAGENS_DINHEIRO.negativo }
  return { valor: lido.numero, erro: undefined }
}

/** Form rule for money: "Informe <rotulo>" when blank and `obrigatorio`, else lerDinheiro's message. */
export function regraDinheiro(rotulo, { obrigatorio = true, permitirNegativo = false } = {}) {
  return (texto) => {
    const { valor, erro } = lerDinheiro(texto, { permitirNegativo })
    if (erro) return erro
    return valor === null && obrigatorio ? `Informe ${rotulo}` : undefined
  }
}

/** Form rule for a count or percentage that must be read and not negative. */
export function regraQuantidade(rotulo, { obrigatorio = true } = {}) {
  return (texto) => {
    if (texto == null || String(texto).trim() === '') return obrigatorio ? `Informe ${rotulo}` : undefined
    const numero = lerNumero(texto)
    if (numero === null) return 'Número inválido'
    return numero < 0 ? 'O número não pode ser negativo' : undefined
  }
}

const FORMATO_VALOR = new Intl.NumberFormat('pt-BR', { minimumFractionDigits: 2, maximumFractionDigits: 2 })

/** A stored amount back into a text field: 1500.5 → "1.500,50"; nothing → "". */
export function dinheiroParaTexto(valor) {
  return valor == null || !Number.isFinite(Number(valor)) ? '' : FORMATO_VALOR.format(Number(valor))
}

/** A stored quantity or percentage as a field and a document show it, decimal comma and no grouping: 2.5 → "2,5". */
export function numeroParaTexto(valor) {
  return valor == null ? '' : String(valor).replace('.', ',')
}
