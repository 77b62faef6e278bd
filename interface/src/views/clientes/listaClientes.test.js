import { describe, it, expect } from 'vitest'
import { nextTick, ref } from 'vue'
import { calcularTotais, filtrarClientes } from './listaClientes'
import { useFiltroClientes } from './useFiltroClientes'

function cliente(id, nome, campos = {}) {
  return { id, nome, tipo: 'pf', ativo: true, email: null, telefone: null, ...campos }
}

const cadastro = [
  cliente(1, 'Bruno Costa', { telefone: '11987654321' }),
  cliente(2, 'ágata Reis', { email: 'Agata@Exemplo.com' }),
  cliente(3, 'Estúdio Norte', { tipo: 'pj', email: 'contato@norte.com.br' }),
  cliente(4, 'Carla Dias'),
  cliente(5, 'Antiga Cliente', { ativo: false, telefone: '21911112222' }),
  cliente(6, 'Zeta Eventos', { tipo: 'pj', ativo: false }),
  cliente(7, 'Ângela Gonçalves'),
]

describe('totals', () => {
  it('count inactive clients only as inactive, and no contact only among the active', () => {
    expect(calcularTotais(cadastro)).toEqual({ ativos: 5, pf: 4, pj: 1, inativos: 2, semContato: 2 })
  })
})

describe('filtering the register', () => {
  const nomes = (filtros) => filtrarClientes(cadastro, filtros).map((c) => c.id)

  it.each([
    ['nothing: active ones only', {}, [1, 2, 3, 4, 7]],
    ['inactive toggle on', { incluirInativos: true }, [1, 2, 3, 4, 5, 6, 7]],
    ['kind pj', { tipo: 'pj' }, [3]],
    ['kind pj with inactive', { tipo: 'pj', incluirInativos: true }, [3, 6]],
    ['name, any case, trimmed', { busca: '  CARLA ' }, [4]],
    ['e-mail, any case', { busca: 'agata@exemplo' }, [2]],
    ['name typed without its accents', { busca: 'angela' }, [7]],
    ['surname without its cedilla', { busca: 'goncalves' }, [7]],
    ['accents typed where the name has none', { busca: 'ágata réis' }, [2]],
    ['stored phone digits', { busca: '119' }, [1]],
    ['masked phone does not match the stored digits', { busca: '(11) 9' }, []],
    ['inactive client found only with the toggle', { busca: 'antiga' }, []],
    ['inactive client with the toggle', { busca: '2191', incluirInativos: true }, [5]],
  ])('%s', (_caso, filtros, esperado) => {
    expect(nomes(filtros)).toEqual(esperado)
  })
})

describe('the screen list', () => {
  it('sorts by name with the Portuguese collation', () => {
    const { filtrados } = useFiltroClientes(ref(cadastro))
    expect(filtrados.value.map((c) => c.nome)).toEqual(['ágata Reis', 'Ângela Gonçalves', 'Bruno Costa', 'Carla Dias', 'Estúdio Norte'])
  })

  it('toggles the kind filter from the cards and switches between kinds', () => {
    const { tipo, alternarTipo } = useFiltroClientes(ref(cadastro))
    alternarTipo('pf')
    expect(tipo.value).toBe('pf')
    alternarTipo('pf')
    expect(tipo.value).toBe(null)
    alternarTipo('pj')
    alternarTipo('pf')
    expect(tipo.value).toBe('pf')
  })

  it('shows 10 a page and returns to page 1 on any filter change', async () => {
    const onze = Array.from({ length: 11 }, (_, i) => cliente(i + 1, `Cliente ${String(i + 1).padStart(2, '0')}`))
    const filtro = useFiltroClientes(ref(onze))
    expect(filtro.daPagina.value).toHaveLength(10)
    filtro.pagina.value = 2
    expect(filtro.daPagina.value.map((c) => c.id)).toEqual([11])

    for (const mudar of [() => (filtro.busca.value = 'c'), () => (filtro.tipo.value = 'pf'), () => (filtro.incluirInativos.value = true)]) {
      filtro.pagina.value = 2
      await nextTick()
      mudar()
      await nextTick()
      expect(filtro.pagina.value).toBe(1)
    }
  })

  it('narrowing while typing gives the same list as filtering from scratch', () => {
    const lista = ref(cadastro)
    const filtro = useFiltroClientes(lista)
    const passos = [
      { busca: 'a' }, { busca: 'ag' }, { busca: 'a' }, { busca: 'c' }, { busca: 'co' }, { tipo: 'pj' }, { busca: 'con' },
      { incluirInativos: true }, { busca: 'co ' }, { tipo: null }, { busca: '2' }, { busca: '21' }, { busca: '' },
    ]
    const filtros = { busca: '', tipo: null, incluirInativos: false }
    for (const passo of passos) {
      Object.assign(filtros, passo)
      filtro.busca.value = filtros.busca
      filtro.tipo.value = filtros.tipo
      filtro.incluirInativos.value = filtros.incluirInativos
      const esperado = filtrarClientes(cadastro, filtros).map((c) => c.id).sort()
      expect(filtro.filtrados.value.map((c) => c.id).sort(), JSON.stringify(filtros)).toEqual(esperado)
    }
    lista.value = [...cadastro, cliente(9, 'Agnes', { email: 'ag@x.com' })]
    expect(filtro.filtrados.value.map((c) => c.id)).toContain(9)
  })

  it('stays on an existing page when the list shrinks under it', async () => {
    const lista = ref(Array.from({ length: 11 }, (_, i) => cliente(i + 1, `Cliente ${i + 1}`)))
    const filtro = useFiltroClientes(lista)
    filtro.pagina.value = 2
    await nextTick()
    lista.value = lista.value.slice(0, 10)
    await nextTick()
    expect(filtro.pagina.value).toBe(1)
    expect(filtro.daPagina.value).toHaveLength(10)
  })
})
