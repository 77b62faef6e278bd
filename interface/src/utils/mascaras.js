/**
 * Masks applied while typing or pasting: each takes whatever is in the field and answers the text to show,
 * keeping only the characters that count ("01.310-100" pasted in the CEP field shows "01310-100").
 * Stored values are the bare characters (see valoresFormulario.js and documentoSemMascara).
 *
 *   <UiInput v-model="form.cpf" :mascara="mascararCpf" />
 */

// `modelo`: '#' takes a digit, 'A' a letter or digit; other characters are put in as the text reaches them.
function aplicar(caracteres, modelo) {
  let saida = ''
  let i = 0
  for (const posicao of modelo) {
    if (i >= caracteres.length) break
    if (posicao === '#' || posicao === 'A') {
      saida += caracteres[i]
      i += 1
    } else {
      saida += posicao
    }
  }
  return saida
}

const digitos = (texto) => String(texto ?? '').replace(/\D/g, '')

/** The digits of `texto` laid out on `modelo` ('#' a digit); digits beyond the model are dropped. */
export function mascararDigitos(texto, modelo) {
  return aplicar(digitos(texto), modelo)
}

export function mascararCpf(texto) {
  return mascararDigitos(texto, '###.###.###-##')
}

export function mascararCep(texto) {
  return mascararDigitos(texto, '#####-###')
}

// Landlines have 10 digits, mobiles 11; the dash moves when the eleventh arrives.
export function mascararTelefone(texto) {
  const numero = digitos(texto).slice(0, 11)
  return mascararDigitos(numero, numero.length > 10 ? '(##) #####-####' : '(##) ####-####')
}

/** A CPF or CNPJ without its mask: digits and, for the new CNPJs, upper-case letters. */
export function documentoSemMascara(texto) {
  return String(texto ?? '').toUpperCase().replace(/[^0-9A-Z]/g, '')
}

// CNPJs have twelve letters or digits and two numeric check digits.
export function mascararCnpj(texto) {
  const base = documentoSemMascara(texto)
  const raiz = base.slice(0, 12)
  const verificadores = base.slice(12).replace(/\D/g, '').slice(0, 2)
  return aplicar(raiz + verificadores, 'AA.AAA.AAA/AAAA-##')
}
