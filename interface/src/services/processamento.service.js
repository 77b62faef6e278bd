import { chamarApi } from '@/api'

// The batch screen's backend: listing a card's files and processing one slice of them.
export const processamentoService = {
  // `origem`: { pasta, subpastas } or { arquivos }.
  listarArquivos: (origem) => chamarApi('POST', '/fotos/listar', origem),
  processar: (corpo) => chamarApi('POST', '/fotos/processar', corpo),
}

export default processamentoService
