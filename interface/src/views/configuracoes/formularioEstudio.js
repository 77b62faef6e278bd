import { apenasDigitos } from '@/utils/validators'
import { formatarCnpj } from '@/utils/formatar'

// The studio form holds texts; the record the backend keeps holds nulls for what was left blank and bare
// digits for CNPJ and phone. These two functions convert between them.

export function formularioVazio() {
  return {
    nome_fantasia: '', razao_social: '', cnpj: '', telefone: '', email: '',
    site: '', instagram: '', cidade: '', uf: '',
  }
}

export function formularioDe(registro) {
  const texto = (valor) => valor ?? ''
  return {
    nome_fantasia: texto(registro.nome_fantasia),
    razao_social: texto(registro.razao_social),
    cnpj: formatarCnpj(registro.cnpj ?? ''),
    telefone: texto(registro.telefone),
    email: texto(registro.email),
    site: texto(registro.site),
    instagram: texto(registro.instagram),
    cidade: texto(registro.cidade),
    uf: texto(registro.uf),
  }
}

const textoOuNulo = (valor) => valor.trim() || null
const digitosOuNulo = (valor) => apenasDigitos(valor) || null

export function registroDe(form) {
  return {
    nome_fantasia: form.nome_fantasia.trim(),
    razao_social: textoOuNulo(form.razao_social),
    cnpj: digitosOuNulo(form.cnpj),
    telefone: digitosOuNulo(form.telefone),
    email: textoOuNulo(form.email),
    site: textoOuNulo(form.site),
    // The handle is kept without its "@"; only one is taken off, as typed.
    instagram: textoOuNulo(form.instagram.trim().replace(/^@/, '')),
    cidade: textoOuNulo(form.cidade),
    uf: form.uf || null,
  }
}
