// The page's only door to the host. Inside the desktop host an injected script provides `window.__estudix`
// (see host/src/ponte/ponte_pagina.js); in the Vite dev server, and only there, a stand-in forwards backend
// requests through the dev server's proxy so screens can be developed in an ordinary browser.

const BASE_ARQUIVOS_PADRAO = 'estudix-arquivo://localhost/'

function ponteDoHost() {
  return typeof window !== 'undefined' ? window.__estudix : undefined
}

async function ponteForaDoHost() {
  if (import.meta.env.DEV) {
    const { ponteDesenvolvimento } = await import('./ponteDesenvolvimento.js')
    return ponteDesenvolvimento
  }
  return null
}

// Rejects with a plain text, like the host does, so callers handle both the same way.
export async function invocar(comando, argumentos = {}) {
  const ponte = ponteDoHost() ?? (await ponteForaDoHost())
  if (!ponte) throw 'O aplicativo Estudix não está disponível nesta página'
  return ponte.invocar(comando, argumentos)
}

// The whole path goes in one encoded segment, so the host receives it exactly as given.
export function urlDeArquivo(caminho) {
  const base = ponteDoHost()?.baseArquivos ?? BASE_ARQUIVOS_PADRAO
  return base + encodeURIComponent(caminho)
}
