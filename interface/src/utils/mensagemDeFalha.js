// A failed operation shows the error's own message when it is an error object, else the screen's fixed text.
export function mensagemDeFalha(falha, textoPadrao) {
  return falha instanceof Error && falha.message ? falha.message : textoPadrao
}
