import { chamarApi } from '@/api'

// A session's photos. `fotoIds` null means every photo of the session.
export const fotosService = {
  listarPorEnsaio: (ensaioId) => chamarApi('GET', `/fotos/ensaio/${ensaioId}`),
  importar: (ensaioId, origem) => chamarApi('POST', '/fotos/importar', { ensaio_id: ensaioId, ...origem }),
  aplicarMarcaDagua: (ensaioId, presetId, fotoIds = null) =>
    chamarApi('POST', `/fotos/ensaio/${ensaioId}/marca-dagua`, { preset_id: presetId, foto_ids: fotoIds }),
  removerEmLote: (ensaioId, fotoIds = null) =>
    chamarApi('POST', `/fotos/ensaio/${ensaioId}/remover`, { foto_ids: fotoIds }),
  marcarNumero: (fotoId, texto) => chamarApi('PATCH', `/fotos/${fotoId}/numero`, { numero_identificacao: texto }),
  excluir: (fotoId) => chamarApi('DELETE', `/fotos/${fotoId}`),
  exportar: (ensaioId, destino, fotoIds) =>
    chamarApi('POST', `/fotos/ensaio/${ensaioId}/exportar`, { destino, foto_ids: fotoIds }),
}

export default fotosService
