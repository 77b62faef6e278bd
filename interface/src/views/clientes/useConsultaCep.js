import { ref, watch } from 'vue'
import { cepService } from '@/services/cep.service'
import { apenasDigitos } from '@/utils/validators'
import { formatarCep } from '@/utils/formatar'
import { mensagemDeFalha } from '@/utils/mensagemDeFalha'
import { criarRespostaMaisRecente } from '@/utils/respostaMaisRecente'

const mensagemFalhaCep = 'Não foi possível consultar o CEP'

// Fills street, district, city and state from the postal code as soon as it has 8 digits. A code is looked up
// once: typing it again, or opening a stored address (marcarComoConsultado), does not ask again.
export function useConsultaCep(form) {
  const buscando = ref(false)
  const erroCep = ref('')
  let ultimoConsultado = ''
  // An answer that arrives after a newer lookup or a reopened dialog is dropped.
  const recente = criarRespostaMaisRecente()

  async function consultar(digitos) {
    const valeAinda = recente.nova()
    buscando.value = true
    erroCep.value = ''
    try {
      const resposta = await cepService.buscar(digitos)
      if (!valeAinda()) return
      aplicarResposta(resposta, digitos)
    } catch (falha) {
      if (!valeAinda()) return
      // A failed lookup (service away, code unknown) is not remembered: typing the code again retries it.
      ultimoConsultado = ''
      erroCep.value = mensagemDeFalha(falha, mensagemFalhaCep)
    } finally {
      if (valeAinda()) buscando.value = false
    }
  }

  // Number and complement are the user's; street and district are kept when the service has none.
  function aplicarResposta(resposta, digitos) {
    if (resposta.logradouro !== null && resposta.logradouro !== undefined) form.logradouro = resposta.logradouro
    if (resposta.bairro !== null && resposta.bairro !== undefined) form.bairro = resposta.bairro
    form.cidade = resposta.cidade
    form.uf = resposta.uf
    form.cep = formatarCep(resposta.cep || digitos)
  }

  watch(
    () => form.cep,
    (valor) => {
      const digitos = apenasDigitos(valor)
      if (digitos.length !== 8 || digitos === ultimoConsultado) return
      ultimoConsultado = digitos
      consultar(digitos)
    },
  )

  function marcarComoConsultado(cep) {
    ultimoConsultado = apenasDigitos(cep)
    recente.descartar()
    buscando.value = false
    erroCep.value = ''
  }

  return { buscando, erroCep, marcarComoConsultado }
}
