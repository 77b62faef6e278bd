// One end-to-end session at a time on this machine: the host always talks to the backend on port 8001, so two
// runs would collide. The lock is an flock held by a small child process; when this process ends (even
// killed), the child's stdin closes, it exits and the lock is released, so a crashed run never blocks others.
import { spawn } from 'node:child_process'

const ARQUIVO_TRAVA = process.env.ESTUDIX_E2E_TRAVA ?? '/tmp/estudix-e2e.lock'
let travado = null

export function travarSessao() {
  if (!travado) {
    travado = new Promise((resolver, rejeitar) => {
      const guarda = spawn('flock', ['-x', ARQUIVO_TRAVA, 'sh', '-c', 'echo travado; exec cat'], {
        stdio: ['pipe', 'pipe', 'inherit'],
      })
      guarda.once('error', rejeitar)
      guarda.once('exit', (codigo) => rejeitar(new Error(`flock terminou com código ${codigo}`)))
      guarda.stdout.once('data', () => {
        // Held from now on, without keeping the test process alive by itself.
        guarda.unref()
        guarda.stdout.unref?.()
        guarda.stdin.unref?.()
        resolver(guarda)
      })
    })
  }
  return travado
}
