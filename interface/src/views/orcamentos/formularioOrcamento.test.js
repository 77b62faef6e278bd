import { describe, expect, it } from 'vitest'
import {
  aplicarPacote,
  corpoDoFormulario,
  erroDosValores,
  formularioDoRegistro,
  formularioVazio,
  regrasDasCondicoes,
  removerItem,
} from './formularioOrcamento'
import { validar } from '@/utils/validators'
import { nomeDaOpcao } from './nomeOpcao'

const pacote = { id: 7, nome: 'Essencial', fotos_incluidas: 20, preco: 1500.5, preco_foto_extra: null }

describe('formulário do orçamento', () => {
  it('um valor guardado volta ao campo como se digita e é enviado igual', () => {
    const registro = {
      lead_telefone: '11977776666',
      cliente_id: 3, categoria: 'studio', titulo: 'Gestante', sinal_percentual: 30, parcelas_restante: 2,
      opcoes: [{ nome: 'A', pacote_id: null, fotos_incluidas: 10, preco_foto_extra: 25.5,
                 itens: [{ tipo: 'adicional', descricao: 'Álbum', quantidade: 1, valor_unitario: 1500.5 }] }],
    }
    const form = formularioDoRegistro(registro)
    expect(form.opcoes[0].itens[0].valor_unitario).toBe('1.500,50')
    expect(form.opcoes[0].preco_foto_extra).toBe('25,50')
    expect(form.lead_telefone).toBe('(11) 97777-6666')
    const corpo = corpoDoFormulario(form)
    expect(corpo.opcoes[0].itens[0].valor_unitario).toBe(1500.5)
    expect(corpo.cliente_id).toBe(3)
    expect(corpo.lead_nome).toBeNull()
  })

  it('envia lead com telefone em dígitos, omite linhas sem descrição e lê 1.500,50', () => {
    const form = formularioVazio()
    Object.assign(form, { modoCliente: 'lead', cliente_id: 9, lead_nome: ' Bia ', lead_telefone: '(11) 97777-6666', titulo: ' T ' })
    form.opcoes[0].itens = [
      { tipo: 'adicional', descricao: ' Hora ', quantidade: '', valor_unitario: '1.500,50' },
      { tipo: 'adicional', descricao: '  ', quantidade: '1', valor_unitario: '10' },
    ]
    form.opcoes[0].nome = '  '
    const corpo = corpoDoFormulario(form)
    expect(corpo).toMatchObject({ cliente_id: null, lead_nome: 'Bia', lead_telefone: '11977776666', titulo: 'T', sinal_percentual: 30 })
    expect(corpo.opcoes[0].nome).toBe('Opção 1')
    expect(corpo.opcoes[0].itens).toEqual([{ tipo: 'adicional', descricao: 'Hora', quantidade: 1, valor_unitario: 1500.5 }])
  })

  it.each([
    [{ valor_unitario: '800.00' }, undefined],
    [{ valor_unitario: '-50,00' }, undefined],
    [{ valor_unitario: '0,125' }, 'A, "Álbum": Use no máximo dois dígitos depois da vírgula'],
    [{ valor_unitario: '1e3' }, 'A, "Álbum": Valor inválido: use só números, como 1.500,00'],
    [{ quantidade: 'dois' }, 'A, "Álbum": Número inválido'],
    [{ descricao: ' ', valor_unitario: 'x' }, undefined],
  ])('os valores das linhas %o: %s', (linha, mensagem) => {
    const form = formularioVazio()
    form.opcoes[0] = { ...form.opcoes[0], nome: 'A', itens: [{ tipo: 'adicional', descricao: 'Álbum', quantidade: '1', valor_unitario: '10', ...linha }] }
    expect(erroDosValores(form)).toBe(mensagem)
  })

  it('recusa foto extra com centavos demais, e sinal ou parcelas ilegíveis ou negativos', () => {
    const form = formularioVazio()
    form.opcoes[0].preco_foto_extra = '2,505'
    expect(erroDosValores(form)).toBe('Opção 1, foto extra: Use no máximo dois dígitos depois da vírgula')
    expect(validar({ sinal_percentual: '-5', parcelas_restante: 'três' }, regrasDasCondicoes)).toEqual({
      sinal_percentual: 'O número não pode ser negativo',
      parcelas_restante: 'Número inválido',
    })
    expect(validar({ sinal_percentual: '', parcelas_restante: '3' }, regrasDasCondicoes)).toEqual({})
  })

  it('escolher o pacote duas vezes deixa uma linha de pacote no topo e renomeia só nomes padrão', () => {
    let opcao = { nome: 'Opção 2', pacote_id: null, fotos_incluidas: '', preco_foto_extra: '', itens: [
      { tipo: 'adicional', descricao: 'Álbum', quantidade: '1', valor_unitario: '200' }] }
    opcao = aplicarPacote(aplicarPacote(opcao, pacote), pacote)
    expect(opcao.nome).toBe('Essencial')
    expect(opcao.itens.map((i) => i.tipo)).toEqual(['pacote', 'adicional'])
    expect(opcao.itens[0]).toMatchObject({ descricao: 'Essencial — 20 fotos', valor_unitario: '1.500,50' })
    expect(aplicarPacote({ ...opcao, nome: 'Meu nome' }, pacote).nome).toBe('Meu nome')
    const semPacote = removerItem(opcao, 0)
    expect(semPacote.pacote_id).toBeNull()
    expect(semPacote.fotos_incluidas).toBe('20')
  })
})

describe('nomes das opções', () => {
  it.each([
    [['Proposta'], ['Proposta']],
    [['Proposta', 'Opção 2'], ['Opção 1', 'Opção 2']],
    [['Essencial', 'Proposta'], ['Essencial', 'Proposta']],
    [['', '  Premium '], ['Opção 1', 'Premium']],
  ])('guardadas como %o aparecem como %o', (guardados, vistos) => {
    expect(guardados.map((nome, i) => nomeDaOpcao(nome, i, guardados.length))).toEqual(vistos)
  })

  it('numera a primeira opção de um orçamento novo como as seguintes', () => {
    expect(formularioVazio().opcoes.map((o) => o.nome)).toEqual(['Opção 1'])
  })
})
