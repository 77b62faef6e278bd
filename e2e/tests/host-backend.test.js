// The backend's process: started beside the host in its own folder, and stopped with everything it started
// when the window closes.
import { test, after } from 'node:test'
import assert from 'node:assert/strict'
import { existsSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { usarHost } from '../lib/sessao.js'
import { capturarTela } from '../lib/host.js'
import { criarAppTemporario } from '../lib/app-temporario.js'

// A stand-in backend that starts a child of its own and records who is who.
const app = criarAppTemporario({
  scriptBackend: `#!/bin/sh
sleep 300 &
echo "$$ $! $(pwd) $#" > "$XDG_DATA_HOME/backend.txt.tmp"
mv "$XDG_DATA_HOME/backend.txt.tmp" "$XDG_DATA_HOME/backend.txt"
wait
`,
})
const sessao = usarHost({ executavel: app.executavel })
after(() => app.remover())

function vivo(pid) {
  try {
    // A zombie no longer runs: only its exit status waits to be collected.
    return !/\) Z /.test(readFileSync(`/proc/${pid}/stat`, 'utf8'))
  } catch {
    return false
  }
}

async function esperar(condicao, tempo, mensagem) {
  const limite = Date.now() + tempo
  while (!condicao()) {
    if (Date.now() > limite) throw new Error(mensagem)
    await new Promise((r) => setTimeout(r, 100))
  }
}

test('closing the window kills the backend and the child it started', async () => {
  const registro = join(sessao.dados, 'backend.txt')
  await esperar(() => existsSync(registro), 10000, 'o backend não iniciou')
  const [backend, filho, pasta, argumentos] = readFileSync(registro, 'utf8').trim().split(' ')
  assert.equal(pasta, join(app.pasta, 'backend'))
  assert.equal(argumentos, '0')
  assert.ok(vivo(backend) && vivo(filho))
  assert.ok(!sessao.host.saida.join('').includes('Backend empacotado'), sessao.host.saida.join(''))

  await capturarTela(sessao.driver, 'host-backend--janela-antes-de-fechar')
  await sessao.host.fecharJanela()
  await esperar(() => !vivo(backend) && !vivo(filho), 10000, 'o backend ou seu filho continuam rodando')
})
