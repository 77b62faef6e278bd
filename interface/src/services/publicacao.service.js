import { chamarApi } from '@/api'

// The sessions' galleries on the online showcase.
export const publicacaoService = {
  situacoes: (forcar = false) => chamarApi('GET', forcar ? '/publicacao/situacoes?forcar=true' : '/publicacao/situacoes'),
  alterarSituacao: (id, acao) => chamarApi('POST', `/publicacao/${id}/situacao`, { acao }),
  estado: (id) => chamarApi('GET', `/publicacao/${id}`),
  salvarValores: (id) => chamarApi('POST', `/publicacao/${id}/valores`),
  publicar: (id, categoriaWeb) => chamarApi('POST', `/publicacao/${id}`, { categoria_web: categoriaWeb }),
  // Closes (`encerrar`) or removes (`remover`) the session's gallery on the platform, then deletes the session.
  excluirEnsaio: (id, galeria) => chamarApi('POST', `/publicacao/${id}/excluir-ensaio`, { galeria }),
}

export default publicacaoService
