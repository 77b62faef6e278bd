import { formatarCnpj, formatarTelefone } from '@/utils/formatar'
import { documentoSemMascara } from '@/utils/mascaras'
import { aparadoOuNulo, digitosOuNulo, texto } from '@/utils/valoresFormulario'
import { registroPix } from './chavePix'

// The studio form holds texts; the record the backend keeps holds nulls for what was left blank and bare
// digits for CNPJ and phone. These two functions convert between them.

export function formularioVazio() {
  return {
    nome_fantasia: '', razao_social: '', cnpj: '', telefone: '', email: '',
    site: '', instagram: '', cidade: '', uf: '',
    pix_tipo: '', pix_chave: '', pix_nome: '', pix_cidade: '',
  }
}

export function formularioDe(registro) {
  return {
    nome_fantasia: texto(registro.nome_fantasia),
    razao_social: texto(registro.razao_social),
    cnpj: formatarCnpj(texto(registro.cnpj)),
    telefone: formatarTelefone(texto(registro.telefone)),
    email: texto(registro.email),
    site: texto(registro.site),
    instagram: texto(registro.instagram).replace(/^@/, ''),
    cidade: texto(registro.cidade),
    uf: texto(registro.uf),
    pix_tipo: texto(registro.pix_tipo),
    pix_chave: texto(registro.pix_chave),
    pix_nome: texto(registro.pix_nome),
    pix_cidade: texto(registro.pix_cidade),
  }
}

export function registroDe(form) {
  return {
    nome_fantasia: form.nome_fantasia.trim(),
    razao_social: aparadoOuNulo(form.razao_social),
    cnpj: documentoSemMascara(form.cnpj) || null,
    telefone: digitosOuNulo(form.telefone),
    email: aparadoOuNulo(form.email),
    site: aparadoOuNulo(form.site),
    // The handle is kept without its "@"; only one is taken off, as typed.
    instagram: aparadoOuNulo(form.instagram.trim().replace(/^@/, '')),
    cidade: aparadoOuNulo(form.cidade),
    uf: form.uf || null,
    ...registroPix(form),
  }
}
