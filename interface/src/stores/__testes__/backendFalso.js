import { vi } from 'vitest'

// A stand-in for the desktop host's bridge that answers `api_request` like the real backend would, from a
// table of handlers keyed by "METHOD /path" (the query is ignored). A handler returns {status, corpo}; a
// thrown text plays the host's own failure (backend unreachable). Unknown requests answer 404.
export function instalarBackendFalso(rotas = {}) {
  const chamadas = []
  const invocar = vi.fn(async (comando, argumentos) => {
    if (comando !== 'api_request') return null
    const { method, path, token, body } = argumentos.input
    const chave = `${method} ${path.split('?')[0]}`
    chamadas.push({ chave, token, body })
    const tratar = rotas[chave]
    if (!tratar) return { status: 404, corpo: { detail: 'Não encontrado', codigo: 'nao_encontrado' } }
    return tratar({ body, token })
  })
  window.__estudix = { baseArquivos: 'estudix-arquivo://localhost/', invocar }
  return {
    chamadas,
    rotas,
    contar: (chave) => chamadas.filter((c) => c.chave === chave).length,
    comandos: () => invocar.mock.calls.map(([comando, argumentos]) => ({ comando, argumentos })),
  }
}

export function removerBackendFalso() {
  delete window.__estudix
}

export const ok = (corpo) => () => ({ status: 200, corpo })
export const falha = (status, detail, codigo = null) => () => ({ status, corpo: { detail, codigo } })
export const hostFora = () => {
  throw 'Não foi possível conectar ao backend local'
}

// Lets every pending promise callback run (replies of the fake bridge are already resolved).
export async function esvaziarFila() {
  for (let i = 0; i < 10; i += 1) await Promise.resolve()
}
