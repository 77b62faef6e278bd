import { useAutenticacao } from '@/stores/useAutenticacao'
import { rotaDeAbertura } from './rotas'

// Only the login screen is public; a signed-in user has no business there. An address that matches no
// route counts as private, so a signed-out user lands on the login screen from anywhere.
export function guardaDeRota(destino) {
  const { estaLogado } = useAutenticacao()
  const publica = destino.meta.publica === true
  if (!publica && !estaLogado.value) return { name: 'login' }
  if (publica && estaLogado.value) return rotaDeAbertura
  return true
}
