// Publishes a gallery to a running platform as the desktop does: for each source a 1600 px proof and its screen
// sizes of 960 and 480 px on the long side (made with libvips' command line, metadata left out), the manifest,
// the uploads of what the platform lists as missing, and the confirmation. Used by the phone benchmark and the phone end-to-end test.
import { createHash } from 'node:crypto'
import { execFile } from 'node:child_process'
import { mkdirSync, readFileSync } from 'node:fs'
import { basename, join } from 'node:path'
import { promisify } from 'node:util'

const executar = promisify(execFile)
const sha256 = (dados) => createHash('sha256').update(dados).digest('hex')

async function dimensoes(arquivo) {
  const { stdout } = await executar('vipsheader', ['-f', 'width', arquivo])
  const { stdout: altura } = await executar('vipsheader', ['-f', 'height', arquivo])
  return { largura: Number(stdout.trim()), altura: Number(altura.trim()) }
}

// `largura` px wide whatever the orientation, as the desktop's proofs are; or, with `porLadoMaior`, `largura` px
// on the long side, as its screen sizes are.
async function reduzir(origem, destino, largura, qualidade, porLadoMaior = false) {
  const caixa = porLadoMaior ? `${largura}` : `${largura}x100000`
  await executar('vipsthumbnail', [origem, '--size', caixa, '-o', `${destino}[Q=${qualidade},strip]`])
  return destino
}

async function declarar(arquivo) {
  const bytes = readFileSync(arquivo)
  return { sha256: sha256(bytes), bytes: bytes.length, arquivo }
}

async function chamar(url, caminho, token, { method = 'GET', corpo, tipo = 'application/json' } = {}) {
  const resposta = await fetch(url + caminho, {
    method,
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': tipo },
    body: corpo === undefined ? undefined : tipo === 'application/json' ? JSON.stringify(corpo) : corpo,
  })
  const texto = await resposta.text()
  if (!resposta.ok) throw new Error(`${method} ${caminho}: ${resposta.status} ${texto}`)
  return texto ? JSON.parse(texto) : null
}

// fotos: [{ fonte, numero? }]. Returns { galeria (record), fotos (what was declared) }.
export async function publicarGaleria({ url, email, senha, fotos, pasta, titulo = 'Ensaio', categoriaWeb = 'FAMILIA',
  modoVenda = 'avulso', estudio = { nome: 'Estúdio Luz da Ana', telefone: '11987654321' } }) {
  mkdirSync(pasta, { recursive: true })
  const { token } = await (await fetch(url + '/api/v1/auth/login', {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ email, senha }),
  })).json()
  const declaradas = []
  for (const [i, foto] of fotos.entries()) {
    const prova = await reduzir(foto.fonte, join(pasta, `${i}-1600.jpg`), 1600, 88)
    const tamanhos = []
    for (const lado of [480, 960]) {
      const arquivo = await reduzir(prova, join(pasta, `${i}-${lado}.jpg`), lado, 80, true)
      tamanhos.push({ ...(await dimensoes(arquivo)), arquivo: await declarar(arquivo) })
    }
    declaradas.push({
      foto_id: i + 1, nome_arquivo: basename(foto.fonte), numero_identificacao: foto.numero ?? null,
      prova: await declarar(prova), original: await declarar(foto.fonte), ...(await dimensoes(prova)), tamanhos,
    })
  }
  const semCaminho = ({ sha256, bytes }) => ({ sha256, bytes })
  const manifesto = {
    computador_id: 'bench', computador: 'Computador do bench', titulo, categoria: 'studio', categoria_web: categoriaWeb,
    modo_venda: modoVenda, data_sessao: '2026-03-12', local: 'Parque Ibirapuera', estudio,
    ...(modoVenda === 'avulso' ? { preco_foto_extra_centavos: 1500 } : {}),
    fotos: declaradas.map((f) => ({
      ...f, prova: semCaminho(f.prova), original: semCaminho(f.original),
      tamanhos: f.tamanhos.map((t) => ({ largura: t.largura, altura: t.altura, arquivo: semCaminho(t.arquivo) })),
    })),
  }
  const { id } = await chamar(url, '/api/v1/galerias', token, { method: 'POST', corpo: {} })
  const versao = await chamar(url, `/api/v1/galerias/${id}/versoes`, token, { method: 'POST', corpo: manifesto })
  const porHash = new Map()
  for (const f of declaradas) for (const a of [f.prova, f.original, ...f.tamanhos.map((t) => t.arquivo)]) porHash.set(a.sha256, a.arquivo)
  for (const hash of versao.faltando) {
    await chamar(url, `/api/v1/galerias/${id}/versoes/${versao.versao}/arquivos/${hash}`, token,
      { method: 'PUT', corpo: readFileSync(porHash.get(hash)), tipo: 'application/octet-stream' })
  }
  const galeria = await chamar(url, `/api/v1/galerias/${id}/versoes/${versao.versao}/confirmar`, token, { method: 'POST', corpo: {} })
  return { galeria, fotos: declaradas, token }
}
