// A real browser for the studio's clients: Debian's Chromium, headless, driven through chromedriver. Tests use
// it beside the host's session to open the public pages as a buyer would.
//
//   const navegador = await iniciarNavegador()
//   await navegador.driver.get(link) … await navegador.encerrar()
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { Builder, By } from 'selenium-webdriver'
import chrome from 'selenium-webdriver/chrome.js'
import { enquantoNavega } from './host.js'

const binario = process.env.ESTUDIX_CHROMIUM ?? '/usr/bin/chromium'
const driverBinario = process.env.ESTUDIX_CHROMEDRIVER ?? '/usr/bin/chromedriver'

export async function iniciarNavegador({ largura = 1280, altura = 900 } = {}) {
  // Its own profile per session, so two buyers never share cookies or a cart.
  const perfil = mkdtempSync(join(tmpdir(), 'estudix-chromium-'))
  const opcoes = new chrome.Options()
    .setChromeBinaryPath(binario)
    .addArguments(
      '--headless=new',
      '--no-sandbox',  // CI runs as root, where Chromium's sandbox refuses to start
      '--disable-dev-shm-usage',
      '--disable-gpu',
      '--disable-background-networking',
      '--no-first-run',
      // Nothing of the browser's own talks to the network: only the pages a test opens.
      '--disable-quic',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--lang=pt-BR',
      `--window-size=${largura},${altura}`,
      `--user-data-dir=${perfil}`,
    )
  const servico = new chrome.ServiceBuilder(driverBinario)
  const driver = await new Builder().forBrowser('chrome').setChromeOptions(opcoes).setChromeService(servico).build()
  return {
    driver,
    async encerrar() {
      try {
        await driver.quit()
      } finally {
        rmSync(perfil, { recursive: true, force: true })
      }
    },
  }
}

// Clicks what `seletor` finds once it is on the page and visible (in the buyer's browser or the host's window).
export async function clicar(driver, seletor) {
  // Found, visible and clicked on the same page: an element of a page being replaced is looked for again.
  await driver.wait(() => enquantoNavega(async () => {
    const [elemento] = await driver.findElements(By.css(seletor))
    if (!elemento || !(await elemento.isDisplayed())) return false
    await elemento.click()
    return true
  }), 10000, `${seletor} não apareceu`)
}
