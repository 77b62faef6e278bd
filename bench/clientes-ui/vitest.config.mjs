// Runs the screen keystroke benchmark with the interface's own build settings (Vue SFCs, the @ alias, jsdom).
// Use: cd interface && npx vitest run --config ../bench/clientes-ui/vitest.config.mjs
import { fileURLToPath, URL } from 'node:url'
import configuracaoInterface from '../../interface/vite.config.js'

const pastaBench = fileURLToPath(new URL('.', import.meta.url))
const pastaInterface = fileURLToPath(new URL('../../interface', import.meta.url))

export default (ambiente) => {
  const base = configuracaoInterface(ambiente)
  return {
    ...base,
    root: pastaInterface,
    // This folder has no packages of its own: bare imports resolve from the interface's.
    resolve: {
      alias: [
        ...Object.entries(base.resolve.alias).map(([find, replacement]) => ({ find, replacement })),
        { find: /^vue$/, replacement: `${pastaInterface}/node_modules/vue/index.mjs` },
        { find: /^@vue\/test-utils$/, replacement: `${pastaInterface}/node_modules/@vue/test-utils/dist/vue-test-utils.esm-bundler.mjs` },
      ],
    },
    test: { ...base.test, dir: pastaBench, include: ['**/*.medicao.js'], testTimeout: 120000 },
  }
}
