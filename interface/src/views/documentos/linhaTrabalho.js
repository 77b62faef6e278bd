import { formatarData } from '@/utils/formatar'
import { categorias } from '@/views/ensaios/rotulos'

/** The job's line under its title on quotes and contracts: "Ensaio Studio · 20/03/2027 · Sítio", blanks left out. */
export function linhaTrabalho(categoria, data, local) {
  return [categorias[categoria], data && formatarData(data), local].filter(Boolean).join(' · ')
}
