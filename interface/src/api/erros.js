// The error a failed backend reply becomes, and the rules that read its text and code from the reply body.

export class ApiError extends Error {
  constructor(status, message, codigo = null) {
    super(message)
    this.name = 'ApiError'
    this.status = status
    this.codigo = codigo
  }
}

function ehObjeto(valor) {
  return valor !== null && typeof valor === 'object'
}

function textoNaoVazio(valor) {
  return valor !== undefined && valor !== null && String(valor) !== ''
}

// The backend sends `detail` as a text, or (for validation failures) as a list of records with `msg`.
export function mensagemDeErro(corpo, status) {
  if (ehObjeto(corpo) && Object.hasOwn(corpo, 'detail')) {
    const { detail } = corpo
    if (typeof detail === 'string') return detail
    if (Array.isArray(detail) && ehObjeto(detail[0]) && textoNaoVazio(detail[0].msg)) {
      return String(detail[0].msg)
    }
  }
  return `Erro ${status} ao falar com o backend`
}

export function codigoDeErro(corpo) {
  if (ehObjeto(corpo) && typeof corpo.codigo === 'string') return corpo.codigo
  return null
}
