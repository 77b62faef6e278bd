// Keys of the view's local storage and the product constants shared by the screens.

export const chavesArmazenamento = Object.freeze({
  token: 'estudix.token',
  emailLembrado: 'estudix.email',
  ajustesProcessamento: 'estudix.processamento.ajustes',
})

export const nomeProduto = 'Estudix'

// Fixed at build time: the local platform in development builds, the public panel in release builds.
export const urlPainel = typeof __URL_PAINEL__ === 'string' ? __URL_PAINEL__ : 'https://painel.estudix.com.br'
