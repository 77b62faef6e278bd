import EstudioForm from './EstudioForm.vue'
import PacotesPainel from './pacotes/PacotesPainel.vue'
import CategoriasPainel from './categorias/CategoriasPainel.vue'

// The settings tabs, in order. A tab whose panel is not part of this version yet has `painel` null and
// shows nothing below the tab bar; each settings module plugs its panel in here.
export const abasConfiguracoes = [
  { valor: 'estudio', rotulo: 'Estúdio', icone: 'building-2', painel: EstudioForm },
  { valor: 'precos', rotulo: 'Tabela de preços', icone: 'package', painel: PacotesPainel },
  { valor: 'marca', rotulo: "Marca d'água", icone: 'stamp', painel: null },
  { valor: 'contratos', rotulo: 'Contratos', icone: 'file-pen-line', painel: null },
  { valor: 'financeiro', rotulo: 'Financeiro', icone: 'wallet', painel: CategoriasPainel },
]

// Any other value (or none, or a repeated `aba`) opens the studio tab.
export function abaDaConsulta(aba) {
  return abasConfiguracoes.find((candidata) => candidata.valor === aba) ?? abasConfiguracoes[0]
}
