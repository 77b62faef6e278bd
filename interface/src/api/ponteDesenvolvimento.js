// Development-only stand-in for the host: `api_request` goes through the Vite proxy (/__backend -> the local
// backend) and answers like the host does ({status, corpo}, failures as plain texts). Imported only behind
// import.meta.env.DEV, so a production build never contains it.

async function lerCorpo(resposta) {
  const texto = await resposta.text()
  if (!texto) return null
  try {
    return JSON.parse(texto)
  } catch {
    return null
  }
}

async function apiRequest({ method, path, token, body }) {
  const cabecalhos = {}
  if (token !== null && token !== undefined) cabecalhos.Authorization = `Bearer ${token}`
  const temCorpo = body !== null && body !== undefined
  if (temCorpo) cabecalhos['Content-Type'] = 'application/json'
  let resposta
  try {
    resposta = await fetch(`/__backend${path}`, {
      method: String(method).toUpperCase(),
      headers: cabecalhos,
      body: temCorpo ? JSON.stringify(body) : undefined,
    })
  } catch (erro) {
    throw `Falha ao chamar o backend local: ${erro?.message ?? erro}`
  }
  return { status: resposta.status, corpo: await lerCorpo(resposta) }
}

export const ponteDesenvolvimento = {
  baseArquivos: '/__arquivo/',
  async invocar(comando, argumentos) {
    if (comando === 'api_request') return apiRequest(argumentos.input)
    if (comando === 'opener.open_url') {
      window.open(argumentos.url, '_blank', 'noopener')
      return null
    }
    throw `Comando indisponível fora do aplicativo: ${comando}`
  },
}
