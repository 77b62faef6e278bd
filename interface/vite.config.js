import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'
import tailwindcss from '@tailwindcss/vite'
import { fileURLToPath, URL } from 'node:url'

// The production build is embedded in the host's executable; the dev server (port 1420) is only for
// developing screens in a browser, where /api is proxied to the local backend.
export default defineConfig(({ mode }) => ({
  plugins: [vue(), tailwindcss()],
  resolve: { alias: { '@': fileURLToPath(new URL('./src', import.meta.url)) } },
  clearScreen: false,
  server: {
    port: 1420,
    strictPort: true,
    proxy: {
      '/__backend': {
        target: 'http://127.0.0.1:8001',
        changeOrigin: true,
        rewrite: (caminho) => caminho.replace(/^\/__backend/, ''),
      },
    },
  },
  define: {
    __URL_PAINEL__: JSON.stringify(
      process.env.ESTUDIX_URL_PAINEL || (mode === 'production' ? 'https://painel.estudix.com.br' : 'http://127.0.0.1:8002'),
    ),
  },
  build: { outDir: 'dist', emptyOutDir: true, assetsInlineLimit: 0 },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.js', 'tests/**/*.test.js'],
    // Mounting whole screens in jsdom on a busy 2-core machine can pass the 5 s default without anything wrong.
    testTimeout: 15000,
  },
}))
