import * as regras from '@/utils/validators'
import { formatarCep, formatarCnpj, formatarCpf, formatarTelefone } from '@/utils/formatar'
import { documentoSemMascara } from '@/utils/mascaras'
import { aparadoOuNulo, digitosOuNulo, texto } from '@/utils/valoresFormulario'
import { enderecoPrincipal } from './rotulos'

// Form state, validation and request building of the client and address dialogs.

const camposEndereco = ['rotulo', 'cep', 'logradouro', 'numero', 'complemento', 'bairro', 'cidade', 'uf']

export function formularioEnderecoVazio() {
  return {
    rotulo: 'Residencial',
    cep: '',
    logradouro: '',
    numero: '',
    complemento: '',
    bairro: '',
    cidade: '',
    uf: '',
    principal: false,
  }
}

export function formularioClienteVazio() {
  return {
    tipo: 'pf',
    nome: '',
    email: '',
    telefone: '',
    observacoes: '',
    cpf: '',
    rg: '',
    data_nascimento: '',
    cnpj: '',
    razao_social: '',
    inscricao_estadual: '',
    contato_nome: '',
    ...formularioEnderecoVazio(),
    principal: true,
  }
}

// The address part is optional in the client dialog: a complement alone does not make it count.
export function enderecoPreenchido(form) {
  return ['logradouro', 'cidade', 'cep', 'numero', 'bairro'].some((campo) => texto(form[campo]).trim() !== '')
}

export const regrasEndereco = {
  logradouro: [regras.obrigatorio('o logradouro')],
  cidade: [regras.obrigatorio('a cidade')],
  uf: [regras.obrigatorio('a UF'), regras.uf],
  cep: [regras.cep],
}

export function validarEndereco(form) {
  return regras.validar(form, regrasEndereco)
}

export function validarCliente(form) {
  const tabela = {
    nome: [regras.obrigatorio('o nome')],
    email: [regras.email],
    ...(form.tipo === 'pf' ? { cpf: [regras.obrigatorio('o CPF'), regras.cpf] } : {}),
    ...(form.tipo === 'pj'
      ? { cnpj: [regras.obrigatorio('o CNPJ'), regras.cnpj], razao_social: [regras.obrigatorio('a razão social')] }
      : {}),
    ...(enderecoPreenchido(form) ? regrasEndereco : {}),
  }
  return regras.validar(form, tabela)
}

export function corpoEndereco(form, principal = form.principal) {
  return {
    rotulo: aparadoOuNulo(form.rotulo),
    cep: digitosOuNulo(form.cep),
    logradouro: texto(form.logradouro).trim(),
    numero: aparadoOuNulo(form.numero),
    complemento: aparadoOuNulo(form.complemento),
    bairro: aparadoOuNulo(form.bairro),
    cidade: texto(form.cidade).trim(),
    uf: texto(form.uf).trim().toUpperCase(),
    principal: Boolean(principal),
  }
}

function parteComum(form) {
  return {
    nome: texto(form.nome).trim(),
    email: aparadoOuNulo(form.email),
    telefone: digitosOuNulo(form.telefone),
    observacoes: aparadoOuNulo(form.observacoes),
  }
}

function partePf(form) {
  return {
    cpf: regras.apenasDigitos(form.cpf),
    rg: aparadoOuNulo(form.rg),
    data_nascimento: aparadoOuNulo(form.data_nascimento),
  }
}

function partePj(form) {
  return {
    cnpj: documentoSemMascara(form.cnpj),
    razao_social: texto(form.razao_social).trim(),
    inscricao_estadual: aparadoOuNulo(form.inscricao_estadual),
    contato_nome: aparadoOuNulo(form.contato_nome),
  }
}

// What the client dialog emits: `criar` with the whole new client, or `atualizar` with the changed fields, the
// address part (or null) and the id of the address the dialog showed (or null). The kind never travels on
// an update, so it cannot change after creation.
export function montarRequisicaoCliente(form, cliente = null) {
  const endereco = enderecoPreenchido(form) ? corpoEndereco(form, true) : null
  if (!cliente) {
    return {
      evento: 'criar',
      corpo: {
        tipo: form.tipo,
        ...parteComum(form),
        pf: form.tipo === 'pf' ? partePf(form) : null,
        pj: form.tipo === 'pj' ? partePj(form) : null,
        enderecos: endereco ? [endereco] : [],
      },
    }
  }
  const parteTipo = cliente.tipo === 'pj' ? { pj: partePj(form) } : { pf: partePf(form) }
  return {
    evento: 'atualizar',
    id: cliente.id,
    corpo: { ...parteComum(form), ...parteTipo },
    endereco,
    enderecoId: enderecoPrincipal(cliente.enderecos)?.id ?? null,
  }
}

function preencherEndereco(form, endereco) {
  for (const campo of camposEndereco) form[campo] = texto(endereco[campo])
  form.rotulo = endereco.rotulo || 'Residencial'
  form.cep = formatarCep(endereco.cep)
}

// Fills a freshly reset client form from the client being edited, or from the prefill of a new one.
export function preencherFormularioCliente(form, cliente, prefill = null) {
  Object.assign(form, formularioClienteVazio())
  if (!cliente) {
    for (const campo of ['nome', 'email']) form[campo] = texto(prefill?.[campo])
    form.telefone = formatarTelefone(texto(prefill?.telefone))
    return
  }
  form.tipo = cliente.tipo
  for (const campo of ['nome', 'email', 'observacoes']) form[campo] = texto(cliente[campo])
  form.telefone = formatarTelefone(texto(cliente.telefone))
  if (cliente.pf) {
    form.cpf = formatarCpf(cliente.pf.cpf)
    form.rg = texto(cliente.pf.rg)
    form.data_nascimento = texto(cliente.pf.data_nascimento)
  }
  if (cliente.pj) {
    form.cnpj = formatarCnpj(cliente.pj.cnpj)
    for (const campo of ['razao_social', 'inscricao_estadual', 'contato_nome']) form[campo] = texto(cliente.pj[campo])
  }
  const endereco = enderecoPrincipal(cliente.enderecos)
  if (endereco) {
    preencherEndereco(form, endereco)
    form.principal = true
  }
}

export function preencherFormularioEndereco(form, endereco) {
  Object.assign(form, formularioEnderecoVazio())
  if (!endereco) return
  preencherEndereco(form, endereco)
  form.principal = Boolean(endereco.principal)
}
