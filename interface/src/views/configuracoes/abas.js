import EstudioForm from './EstudioForm.vue'
import PacotesPainel from './pacotes/PacotesPainel.vue'
import CategoriasPainel from './categorias/CategoriasPainel.vue'
import PresetsPainel from './presets/PresetsPainel.vue'
import ModelosPainel from './modelos/ModelosPainel.vue'
import MensagensPainel from './mensagens/MensagensPainel.vue'

// The settings tabs, in order. A tab whose panel is not part of this version yet has `painel` null and
// shows nothing below the tab bar; each settings module plugs its panel in here.
export const abasConfiguracoes = [
  { valor: 'estudio', rotulo: 'Estúdio', icone: 'building-2', painel: EstudioForm },
  { valor: 'precos', rotulo: 'Tabela de preços', icone: 'package', painel: PacotesPainel },
  { valor: 'marca', rotulo: "Marca d'água", icone: 'stamp', painel: PresetsPainel },
  { valor: 'contratos', rotulo: 'Contratos', icone: 'file-pen-line', painel: ModelosPainel },
  { valor: 'financeiro', rotulo: 'Financeiro', icone: 'wallet', painel: CategoriasPainel },
  { valor: 'mensagens', rotulo: 'Mensagens', icone: 'message-circle', painel: MensagensPainel },
]

// Any other value (or none, or a repeated `aba`) opens the studio tab.
export function abaDaConsulta(aba) {
  return abasConfiguracoes.find((candidata) => candidata.valor === aba) ?? abasConfiguracoes[0]
}
