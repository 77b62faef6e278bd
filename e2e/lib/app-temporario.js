// A private copy of the runnable application: the host executable, optionally with a stand-in backend/,
// so a test controls exactly what the host starts.
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { pastaApp } from './host.js'

export function criarAppTemporario({ scriptBackend } = {}) {
  const pasta = mkdtempSync(join(tmpdir(), 'estudix-app-'))
  const executavel = join(pasta, 'estudix')
  copyFileSync(join(pastaApp, 'estudix'), executavel)
  chmodSync(executavel, 0o755)
  let programaBackend = null
  if (scriptBackend) {
    mkdirSync(join(pasta, 'backend'))
    programaBackend = join(pasta, 'backend', 'estudix-backend')
    writeFileSync(programaBackend, scriptBackend, { mode: 0o755 })
  }
  return { pasta, executavel, programaBackend, remover: () => rmSync(pasta, { recursive: true, force: true }) }
}
