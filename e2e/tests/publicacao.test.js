// Publishing through the real window to the real platform: an `avulso` session of six marked photos (two with
// bib "1234") goes online from the publication dialog; the public page shows the six proofs, the bib search
// finds two, and a full-resolution address is refused.
import { describe, test, before } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { mkdtempSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, capturarTela, esperarElemento } from '../lib/host.js'
import { apiDoEstudio, irPara, usarEstudioConectado } from './clientes-ambiente.js'

describe('publication to the showcase', () => {
  const { sessao } = usarEstudioConectado()
  const api = apiDoEstudio(sessao)
  const estado = { ensaio: null }

  before(async () => {
    const pasta = mkdtempSync(join(tmpdir(), 'estudix-e2e-publicacao-'))
    for (let n = 1; n <= 6; n++) {
      execFileSync('convert', ['-size', '900x600', `gradient:#${n}a4080-black`, join(pasta, `IMG_${n}.jpg`)])
    }
    const ensaio = await api('POST', '/ensaios/', { categoria: 'evento', titulo: 'Corrida Noturna 10 km', modo_venda: 'avulso', preco_foto_extra: 15 })
    estado.ensaio = ensaio.id
    await api('POST', '/fotos/importar', { ensaio_id: ensaio.id, pasta })
    const fotos = await api('GET', `/fotos/ensaio/${ensaio.id}`)
    for (const foto of [fotos[1], fotos[4]]) await api('PATCH', `/fotos/${foto.id}/numero`, { numero_identificacao: '1234' })
    const preset = await api('POST', '/presets/', { nome: 'Vitrine', tipo: 'texto', texto: 'ESTUDIX', tamanho: 60, cor: '#ffffff', opacidade: 0.6, posicao: 'centro', margem: 0 })
    await api('POST', `/fotos/ensaio/${ensaio.id}/marca-dagua`, { preset_id: preset.id })
  })

  test('publishes from the dialog and the page shows the marked proofs only', async () => {
    const driver = sessao.driver
    await irPara(driver, `/ensaios/${estado.ensaio}`, 'nav')
    await driver.findElement(By.xpath('//button[normalize-space(.)="Publicar na vitrine"]')).click()
    await (await esperarElemento(driver, '#pub-publicar')).click()
    const sucesso = await esperarElemento(driver, '#pub-sucesso', 60000)
    assert.equal(await sucesso.getText(), 'Galeria enviada com sucesso!')
    await esperarElemento(driver, '#pub-link')
    await driver.sleep(800)  // let the view settle before the picture
    await capturarTela(driver, 'publicacao-dialogo-fim')
    const link = await driver.executeScript("return document.querySelector('#pub-link').textContent.trim()")
    assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/g\/[0-9a-f]{20}$/)

    const pagina = await (await fetch(link)).text()
    assert.equal(pagina.match(/class="foto"/g)?.length, 6)
    const busca = await (await fetch(`${link}?numero=1234`)).text()
    assert.equal(busca.match(/class="foto"/g)?.length, 2)
    const foto = pagina.match(/data-foto="(\d+)"/)[1]
    assert.equal((await fetch(`${link}/fotos/${foto}`)).status, 403)
    assert.equal((await fetch(`${link}/provas/${foto}`)).status, 200)

    const situacoes = await api('GET', '/publicacao/situacoes?forcar=true')
    assert.equal(situacoes.ensaios[String(estado.ensaio)].situacao, 'no_ar')
    assert.equal((await api('GET', `/ensaios/${estado.ensaio}`)).status, 'publicado')
  })
})
