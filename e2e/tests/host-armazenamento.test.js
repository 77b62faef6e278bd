// The view keeps its data in a folder of the user's, so the page's local storage survives a restart.
import { test, after } from 'node:test'
import assert from 'node:assert/strict'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { capturarTela, esperarPagina, iniciarHost } from '../lib/host.js'
import { criarAppTemporario } from '../lib/app-temporario.js'

const app = criarAppTemporario()
const dados = mkdtempSync(join(tmpdir(), 'estudix-e2e-dados-'))
after(() => {
  app.remover()
  rmSync(dados, { recursive: true, force: true })
})

test('the stored token is still there after the program restarts', async () => {
  const primeira = await iniciarHost({ executavel: app.executavel, dados })
  try {
    await esperarPagina(primeira.driver)
    await primeira.driver.executeScript("localStorage.setItem('estudix.token', 'tok-123')")
  } finally {
    await primeira.encerrar()
  }
  const segunda = await iniciarHost({ executavel: app.executavel, dados })
  try {
    await esperarPagina(segunda.driver)
    assert.equal(await segunda.driver.executeScript("return localStorage.getItem('estudix.token')"), 'tok-123')
    await capturarTela(segunda.driver, 'host-armazenamento--depois-de-reiniciar')
  } finally {
    await segunda.encerrar()
  }
})
