// Sums the JUnit reports of every suite into the one summary line the test command ends with.
// A suite that ran but left no report counts as one failure, so a crashed runner cannot pass silently.
import { readFileSync, existsSync } from 'node:fs'
import { join } from 'node:path'

const pasta = process.argv[2]
const suites = ['ctest.xml', 'vitest.xml', 'e2e.xml']
let passou = 0
let falhou = 0

for (const nome of suites) {
  const arquivo = join(pasta, nome)
  if (!existsSync(arquivo)) {
    if (nome !== 'e2e.xml' || existsSync(join(pasta, '..', '..', 'e2e', 'tests'))) {
      console.error(`Relatório ausente: ${nome}`)
      falhou += 1
    }
    continue
  }
  const xml = readFileSync(arquivo, 'utf8')
  // Each <testcase …/> or <testcase …>…</testcase> is one test; failures and errors are children of it.
  const casos = xml.match(/<testcase\b[^>]*?(\/>|>[\s\S]*?<\/testcase>)/g) ?? []
  for (const caso of casos) {
    if (/<(failure|error)\b/.test(caso)) falhou += 1
    else if (/<skipped\b/.test(caso)) continue
    else passou += 1
  }
}

console.log(`${passou} passed, ${falhou} failed`)
process.exit(falhou === 0 ? 0 : 1)
