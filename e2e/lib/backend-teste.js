// A stand-in backend on 127.0.0.1:<porta> (the port the host is told with ESTUDIX_PORTA) that answers what a
// test needs, recording what it received.
import { createServer } from 'node:http'

export async function iniciarBackendDeTeste(rotas, porta) {
  const recebidos = []
  const servidor = createServer((pedido, resposta) => {
    let corpo = ''
    pedido.on('data', (parte) => (corpo += parte))
    pedido.on('end', () => {
      recebidos.push({ metodo: pedido.method, caminho: pedido.url, cabecalhos: pedido.headers, corpo })
      const rota = rotas[`${pedido.method} ${pedido.url.split('?')[0]}`] ?? { status: 404, json: { detail: 'rota de teste inexistente' } }
      const texto = rota.texto ?? (rota.json === undefined ? '' : JSON.stringify(rota.json))
      resposta.writeHead(rota.status ?? 200, { 'Content-Type': rota.texto ? 'text/plain' : 'application/json' })
      resposta.end(texto)
    })
  })
  await new Promise((resolver, rejeitar) => {
    servidor.once('error', (erro) =>
      rejeitar(new Error(`a porta ${porta} está ocupada: ${erro.message}`)))
    servidor.listen(porta, '127.0.0.1', resolver)
  })
  let parado = null
  return {
    recebidos,
    parar() {
      parado ??= new Promise((resolver) => {
        servidor.closeAllConnections()
        servidor.close(resolver)
      })
      return parado
    },
  }
}
