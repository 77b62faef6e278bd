import { clientesService } from '@/services/clientes.service'

// A CPF or CNPJ another client already has is allowed (a parent booking for a child, a company's two
// branches) but never silently: every path that creates or edits a client asks first.

/** The warning for the clients found with the same document, or '' when there are none. */
export function avisoDocumentoDuplicado(tipoDocumento, encontrados) {
  if (!encontrados?.length) return ''
  const nomes = encontrados.map((c) => (c.ativo ? c.nome : `${c.nome} (inativo)`))
  const quem = nomes.length === 1 ? `o cliente ${nomes[0]}` : `os clientes ${nomes.slice(0, -1).join(', ')} e ${nomes.at(-1)}`
  return `Este ${tipoDocumento} já está cadastrado para ${quem}. Salvar mesmo assim?`
}

/**
 * Asks before saving a client whose document another client has: true to go on. `corpo` is a create or
 * update body (pf.cpf or pj.cnpj); `exceto` the id of the client being edited.
 */
export async function confirmarDocumento(corpo, exceto = null, confirmar = (texto) => window.confirm(texto)) {
  const [tipoDocumento, documento] = corpo.pf?.cpf ? ['CPF', corpo.pf.cpf] : ['CNPJ', corpo.pj?.cnpj]
  if (!documento) return true
  const aviso = avisoDocumentoDuplicado(tipoDocumento, await clientesService.comDocumento(documento, exceto))
  return !aviso || confirmar(aviso)
}
