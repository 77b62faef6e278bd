// Injected by the host at document start into its own pages. Gives the page `window.__estudix` (the only
// door to the host, used by interface/src/api) and opens external links through the system's opener.
//
// Page -> host: window.webkit.messageHandlers.estudix.postMessage(JSON text of
//   {chave, id, comando, argumentos}).
// Host -> page: window.__estudix.__responder(chave, id, sucesso, valorJson).
(() => {
  if (window.__estudix) return
  const canal = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.estudix
  if (!canal) return

  // Random per page load: a reply that arrives after a navigation carries the old key and is ignored.
  const chave = Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(16)).join('')
  const pendentes = new Map()
  let proximoId = 0

  function invocar(comando, argumentos = {}) {
    return new Promise((resolver, rejeitar) => {
      const id = String(++proximoId)
      let mensagem
      try {
        mensagem = JSON.stringify({ chave, id, comando, argumentos })
      } catch (erro) {
        rejeitar(`argumentos inválidos para ${comando}: ${erro.message}`)
        return
      }
      pendentes.set(id, { resolver, rejeitar })
      canal.postMessage(mensagem)
    })
  }

  function __responder(chaveDaResposta, id, sucesso, valorJson) {
    if (chaveDaResposta !== chave) return
    const pendente = pendentes.get(id)
    if (!pendente) return
    pendentes.delete(id)
    const valor = JSON.parse(valorJson)
    if (sucesso) pendente.resolver(valor)
    else pendente.rejeitar(valor)
  }

  Object.defineProperty(window, '__estudix', {
    value: Object.freeze({ invocar, baseArquivos: '@BASE_ARQUIVOS@', __responder }),
    enumerable: false,
    configurable: false,
    writable: false,
  })

  // Links meant for a new window (target _blank, or Ctrl/Shift held) to web, mail or phone addresses open
  // in the system's handler; listening on window in the bubble phase lets the page handle the click first.
  const esquemasExternos = ['http:', 'https:', 'mailto:', 'tel:']
  window.addEventListener('click', (evento) => {
    if (evento.defaultPrevented || evento.button !== 0 || evento.metaKey || evento.altKey) return
    const alvo = evento.target instanceof Element ? evento.target : evento.target && evento.target.parentElement
    const link = alvo && alvo.closest('a')
    if (!link || !link.href) return
    if (link.target !== '_blank' && !evento.ctrlKey && !evento.shiftKey) return
    let endereco
    try {
      endereco = new URL(link.href)
    } catch {
      return
    }
    if (!esquemasExternos.includes(endereco.protocol)) return
    evento.preventDefault()
    invocar('opener.open_url', { url: link.href }).catch((erro) => console.error(erro))
  })
})()
