import { chamarApi } from '@/api'

// The studio's agenda. Instants travel as local date-time texts without zone, form-encoded in queries.
const q = encodeURIComponent

export const agendamentosService = {
  listar: (de, ate) => chamarApi('GET', `/agendamentos/?de=${q(de)}&ate=${q(ate)}`),
  resumo: (agora) => chamarApi('GET', `/agendamentos/resumo?agora=${q(agora)}`),
  conflitos: (inicio, fim, ignorar = null) =>
    chamarApi(
      'GET',
      `/agendamentos/conflitos?inicio=${q(inicio)}&fim=${q(fim)}${ignorar !== null && ignorar !== undefined ? `&ignorar=${q(ignorar)}` : ''}`,
    ),
  criar: (corpo) => chamarApi('POST', '/agendamentos/', corpo),
  atualizar: (id, corpo) => chamarApi('PATCH', `/agendamentos/${id}`, corpo),
  realizar: (id, criarEnsaio) => chamarApi('POST', `/agendamentos/${id}/realizar`, { criar_ensaio: criarEnsaio }),
  excluir: (id) => chamarApi('DELETE', `/agendamentos/${id}`),
  // Writes the range as an iCalendar file in `pasta`; answers { arquivo, quantidade }.
  exportar: (de, ate, pasta) => chamarApi('POST', '/agendamentos/exportar', { de, ate, pasta }),
}

export default agendamentosService
