import { chamarApi } from '@/api'

// The register of clients. The clients screen asks for everything (inactive included) and filters on the page;
// pickers elsewhere call listar() and get only active clients.
function caminhoLista(busca, incluirInativos) {
  const partes = []
  if (busca) partes.push(`busca=${encodeURIComponent(busca)}`)
  if (incluirInativos) partes.push('incluir_inativos=true')
  return partes.length ? `/clientes/?${partes.join('&')}` : '/clientes/'
}

export const clientesService = {
  listar: (busca = '', incluirInativos = false) => chamarApi('GET', caminhoLista(busca, incluirInativos)),
  obter: (id) => chamarApi('GET', `/clientes/${id}`),
  criar: (corpo) => chamarApi('POST', '/clientes/', corpo),
  atualizar: (id, corpo) => chamarApi('PATCH', `/clientes/${id}`, corpo),
  excluir: (id) => chamarApi('DELETE', `/clientes/${id}`),
  // The clients (active or not) whose CPF or CNPJ is `documento`, leaving out the one being edited.
  comDocumento: (documento, exceto = null) =>
    chamarApi(
      'GET',
      `/clientes/com-documento?documento=${encodeURIComponent(documento)}${exceto == null ? '' : `&exceto=${exceto}`}`,
    ),
  criarEndereco: (clienteId, corpo) => chamarApi('POST', `/clientes/${clienteId}/enderecos`, corpo),
  atualizarEndereco: (clienteId, enderecoId, corpo) =>
    chamarApi('PATCH', `/clientes/${clienteId}/enderecos/${enderecoId}`, corpo),
  excluirEndereco: (clienteId, enderecoId) => chamarApi('DELETE', `/clientes/${clienteId}/enderecos/${enderecoId}`),
  // The client's data on the person's request: a ZIP written by the backend at `destino`, and the erasure.
  exportarDados: (id, destino) => chamarApi('POST', `/clientes/${id}/exportar`, { destino }),
  excluirDadosPessoais: (id, apagarFotos) => chamarApi('POST', `/clientes/${id}/excluir-dados`, { apagar_fotos: apagarFotos }),
}

export default clientesService
