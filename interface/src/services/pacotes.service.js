import { chamarApi } from '@/api'

// The studio's price table. Other screens call listar() and see only active packages.
export const pacotesService = {
  listar: (incluirInativos = false) =>
    chamarApi('GET', incluirInativos ? '/pacotes/?incluir_inativos=true' : '/pacotes/'),
  criar: (corpo) => chamarApi('POST', '/pacotes/', corpo),
  atualizar: (id, campos) => chamarApi('PATCH', `/pacotes/${id}`, campos),
  excluir: (id) => chamarApi('DELETE', `/pacotes/${id}`),
}

export default pacotesService
