import { formatarCep } from '@/utils/formatar'

// Client kinds and the two ways an address is written on one line.

export const rotulosTipo = { pf: 'Pessoa física', pj: 'Pessoa jurídica' }
export const rotulosTipoCurtos = { pf: 'PF', pj: 'PJ' }

export const opcoesTipo = Object.entries(rotulosTipo).map(([valor, rotulo]) => ({ valor, rotulo }))

export const rotulosEndereco = ['Residencial', 'Comercial', 'Evento', 'Cobrança', 'Outro']

function juntarPreenchidos(partes, separador) {
  return partes.filter((parte) => parte !== null && parte !== undefined && String(parte).trim() !== '').join(separador)
}

// Used by the agenda to name a place: "Rua X, 10 · Cidade/UF".
export function linhaEnderecoCurta(endereco) {
  const rua = juntarPreenchidos([endereco.logradouro, endereco.numero], ', ')
  return `${rua} · ${endereco.cidade}/${endereco.uf}`
}

export function linhaEnderecoCompleta(endereco) {
  let linha = juntarPreenchidos([endereco.logradouro, endereco.numero, endereco.complemento], ', ')
  if (endereco.bairro) linha += ` — ${endereco.bairro}`
  linha += ` · ${endereco.cidade}/${endereco.uf}`
  if (endereco.cep) linha += ` · CEP ${formatarCep(endereco.cep)}`
  return linha
}

// The interface treats the first address carrying the flag as the principal one, else the first address.
export function enderecoPrincipal(enderecos) {
  if (!enderecos?.length) return null
  return enderecos.find((endereco) => endereco.principal) ?? enderecos[0]
}
