// The gallery's cart: which photos the buyer picked, kept in this tab across the bib search and the viewer.
// Prices come from the page (the server's figures); the cart page recomputes everything on the server.
(function () {
  'use strict'
  var barra = document.getElementById('carrinho')
  if (!barra) return
  var chave = 'estudix.carrinho.' + barra.dataset.galeria
  var modo = barra.dataset.modo
  var preco = parseInt(barra.dataset.preco, 10) || 0
  var incluidas = parseInt(barra.dataset.incluidas, 10) || 0
  var vendeExtra = barra.dataset.extra === 'sim'
  var resumo = document.getElementById('carrinho-resumo')
  var aviso = document.getElementById('carrinho-aviso')
  var campo = document.getElementById('carrinho-fotos')
  var finalizar = document.getElementById('carrinho-finalizar')

  function ler() {
    try {
      var lidas = JSON.parse(sessionStorage.getItem(chave) || '[]')
      return Array.isArray(lidas) ? lidas.filter(function (id) { return /^\d+$/.test(id) }) : []
    } catch (e) {
      return []
    }
  }
  var escolhidas = ler()

  function reais(centavos) {
    var inteiros = String(Math.floor(centavos / 100)).replace(/\B(?=(\d{3})+(?!\d))/g, '.')
    return 'R$ ' + inteiros + ',' + String(centavos % 100).padStart(2, '0')
  }

  function fotos(n) { return n + (n === 1 ? ' foto' : ' fotos') }

  // The photo's buttons (its tile's and its viewer's) say whether it is in the cart.
  function marcar(botoes) {
    for (var i = 0; i < botoes.length; i++) {
      var dentro = escolhidas.indexOf(botoes[i].dataset.escolher) >= 0
      botoes[i].setAttribute('aria-pressed', dentro ? 'true' : 'false')
      botoes[i].textContent = dentro ? botoes[i].dataset.tirar : botoes[i].dataset.por
    }
  }

  function desenharBarra() {
    var n = escolhidas.length
    if (modo === 'pacote') {
      var extras = Math.max(0, n - incluidas)
      var texto = Math.min(n, incluidas) + ' de ' + incluidas
      if (extras > 0) texto += ' · + ' + extras + (extras === 1 ? ' extra' : ' extras') + ' (' + reais(extras * preco) + ')'
      resumo.textContent = texto
    } else {
      resumo.textContent = n === 0 ? 'Carrinho vazio' : fotos(n) + ' · ' + reais(n * preco)
    }
    campo.value = escolhidas.join(',')
    finalizar.disabled = n === 0
  }

  function alternar(id) {
    aviso.textContent = ''
    var posicao = escolhidas.indexOf(id)
    if (posicao >= 0) {
      escolhidas.splice(posicao, 1)
    } else if (modo === 'pacote' && !vendeExtra && escolhidas.length >= incluidas) {
      aviso.textContent = 'Seu pacote inclui ' + fotos(incluidas) + '. Tire uma para escolher outra.'
      return
    } else {
      escolhidas.push(id)
    }
    sessionStorage.setItem(chave, JSON.stringify(escolhidas))
    desenharBarra()
    marcar(document.querySelectorAll('[data-escolher="' + id + '"]'))
  }

  document.addEventListener('click', function (evento) {
    var botao = evento.target.closest('[data-escolher]')
    if (!botao) return
    evento.preventDefault()
    alternar(botao.dataset.escolher)
  })
  desenharBarra()
  marcar(document.querySelectorAll('[data-escolher]'))
})()
