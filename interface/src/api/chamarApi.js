import { invocar } from './ponte.js'
import { ApiError, mensagemDeErro, codigoDeErro } from './erros.js'
import { chavesArmazenamento } from './constantes.js'

// One backend request through the host. The token is read from storage on every call so a login or logout in
// another part of the page takes effect at once. A host failure (backend unreachable) passes through as the
// host's text; only a received reply with status >= 400 becomes an ApiError.
export async function chamarApi(metodo, caminho, corpo = null) {
  const token = localStorage.getItem(chavesArmazenamento.token)
  const { status, corpo: resposta } = await invocar('api_request', {
    input: { method: metodo, path: caminho, token, body: corpo ?? null },
  })
  if (status >= 400) {
    throw new ApiError(status, mensagemDeErro(resposta, status), codigoDeErro(resposta))
  }
  return resposta
}
