// Signing in through the real host, backend and platform: a refused password, an online sign-in that lands on
// the shell, a studio profile that the shell's card shows, a session that survives a restart, and an offline
// sign-in with the password kept on this machine once the platform is gone.
import { describe, test, before, after, afterEach } from 'node:test'
import assert from 'node:assert/strict'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { By, capturarTela, esperarElemento, esperarPagina, esperarTexto, iniciarHost } from '../lib/host.js'
import { digitar, iniciarPlataforma } from './clientes-ambiente.js'

const textoDe = (driver, seletor) =>
  driver.executeScript('return document.querySelector(arguments[0])?.textContent.trim() ?? null', seletor)

async function esperarTextoEm(driver, seletor, esperado) {
  await driver.wait(async () => (await textoDe(driver, seletor)) === esperado, 15000,
    `${seletor} não mostrou "${esperado}"`)
}

async function preencherLogin(driver, email, senha) {
  await digitar(driver, '#login-email', email)
  await digitar(driver, '#login-senha', senha)
  await driver.findElement(By.css('#login-enviar')).click()
}

// Hooks run in order only inside a suite: the platform must be up before the host starts.
describe('sign-in and the studio profile', () => {
  const estado = { plataforma: null, host: null, dados: null }
  const driver = () => estado.host.driver

  async function abrirHost() {
    estado.host = await iniciarHost({ ambiente: { ESTUDIX_PLATAFORMA_URL: estado.plataforma.url }, dados: estado.dados })
    await esperarPagina(estado.host.driver)
  }

  before(async () => {
    estado.plataforma = await iniciarPlataforma()
    estado.dados = mkdtempSync(join(tmpdir(), 'estudix-e2e-autenticacao-'))
    await abrirHost()
  })
  afterEach(async (t) => {
    await capturarTela(driver(), `autenticacao--${t.name}`).catch((erro) =>
      console.error(`captura de tela indisponível: ${erro.message}`))
  })
  after(async () => {
    await estado.host?.encerrar()
    estado.plataforma?.parar()
    rmSync(estado.dados, { recursive: true, force: true })
  })

  test('a wrong password shows the backend message and keeps the login screen', async () => {
    await esperarElemento(driver(), '#login-email')
    await preencherLogin(driver(), estado.plataforma.conta.email, 'senha-errada')
    await esperarTextoEm(driver(), '#login-erro', 'E-mail ou senha incorretos')
    assert.match(await driver().getCurrentUrl(), /\/login$/)
  })

  test('signing in online lands on the shell with the photographer and the backend up', async () => {
    await driver().findElement(By.css('#login-lembrar')).click()
    await preencherLogin(driver(), estado.plataforma.conta.email, estado.plataforma.conta.senha)
    await esperarElemento(driver(), '#btn-usuario', 20000)
    await esperarTextoEm(driver(), '#estado-backend', 'Sistema ativo')
    // No studio profile yet: the card falls back to the account's name.
    await esperarTextoEm(driver(), '#estudio-nome', 'Estúdio Teste')
    assert.equal(await driver().findElements(By.css('#pill-offline')).then((l) => l.length), 0)
  })

  test('saving the studio profile changes the studio card', async () => {
    await driver().findElement(By.css('a[data-rota="configuracoes"]')).click()
    await esperarElemento(driver(), '#es-nome')
    assert.match(await driver().getCurrentUrl(), /\/configuracoes\?aba=estudio$/)
    await digitar(driver(), '#es-nome', 'Estúdio Luz & Sombra')
    await digitar(driver(), '#es-cnpj', '11.222.333/0001-81')
    await digitar(driver(), '#es-tel', '(81) 99999-0000')
    await digitar(driver(), '#es-insta', '@luzesombra')
    await digitar(driver(), '#es-cidade', 'Recife')
    await driver().findElement(By.css('#es-uf option[value="PE"]')).click()
    await driver().findElement(By.css('#es-salvar')).click()
    await esperarTextoEm(driver(), '#es-salvo', 'Dados do estúdio salvos.')
    await esperarTextoEm(driver(), '#estudio-nome', 'Estúdio Luz & Sombra')
    await esperarTextoEm(driver(), '#estudio-local', 'Recife · PE')
  })

  test('after a restart the photographer is still signed in and the profile was kept', async () => {
    await estado.host.encerrar()
    await abrirHost()
    await esperarElemento(driver(), '#btn-usuario', 20000)
    await esperarTextoEm(driver(), '#estudio-nome', 'Estúdio Luz & Sombra')
    await driver().findElement(By.css('a[data-rota="configuracoes"]')).click()
    await esperarElemento(driver(), '#es-nome')
    await driver().wait(async () => (await driver().findElement(By.css('#es-tel')).getAttribute('value')) === '(81) 99999-0000', 10000)
    assert.equal(await driver().findElement(By.css('#es-cnpj')).getAttribute('value'), '11.222.333/0001-81')
    assert.equal(await driver().findElement(By.css('#es-insta')).getAttribute('value'), 'luzesombra')
  })

  test('without the platform, signing in again uses the stored password and shows "Offline"', async () => {
    estado.plataforma.parar()
    await driver().findElement(By.css('#btn-usuario')).click()
    await (await esperarElemento(driver(), '#btn-sair')).click()
    const email = await esperarElemento(driver(), '#login-email')
    assert.equal(await email.getAttribute('value'), estado.plataforma.conta.email)
    await digitar(driver(), '#login-senha', estado.plataforma.conta.senha)
    await driver().findElement(By.css('#login-enviar')).click()
    const pilula = await esperarElemento(driver(), '#pill-offline', 30000)
    assert.equal(await pilula.getText(), 'Offline')
    assert.equal(await pilula.getAttribute('title'), 'Sem internet: entrou com a senha guardada nesta máquina')
    await esperarTextoEm(driver(), '#estudio-nome', 'Estúdio Luz & Sombra')
    await esperarTexto(driver(), 'Início')
  })
})
