import { chamarApi } from '@/api'

// Photo sessions. Screens list them all and filter on the page.
export const ensaiosService = {
  listar: (filtros = {}) => {
    const consulta = new URLSearchParams()
    for (const chave of ['categoria', 'status', 'busca']) {
      if (filtros[chave]) consulta.append(chave, filtros[chave])
    }
    const texto = consulta.toString()
    return chamarApi('GET', texto ? `/ensaios/?${texto}` : '/ensaios/')
  },
  resumo: () => chamarApi('GET', '/ensaios/resumo'),
  obter: (id) => chamarApi('GET', `/ensaios/${id}`),
  criar: (corpo) => chamarApi('POST', '/ensaios/', corpo),
  atualizar: (id, campos) => chamarApi('PATCH', `/ensaios/${id}`, campos),
  excluir: (id) => chamarApi('DELETE', `/ensaios/${id}`),
}

export default ensaiosService
