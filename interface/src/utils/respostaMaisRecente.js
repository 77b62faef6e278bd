/**
 * Keeps only the latest answer when the same request is made again before the previous one came back
 * (a list reloaded by quick successive actions, a lookup typed again): an older answer arriving late is
 * dropped instead of replacing the newer one.
 *
 *   const recente = criarRespostaMaisRecente()
 *   async function carregar() {
 *     const valeAinda = recente.nova()
 *     const lista = await servico.listar()
 *     if (valeAinda()) clientes.value = lista
 *   }
 */
export function criarRespostaMaisRecente() {
  let ultima = 0
  return {
    // Starts a request; the function answers whether it is still the latest one.
    nova() {
      const esta = ++ultima
      return () => esta === ultima
    },
    // Makes every request in flight stale (the dialog closed, the record went away).
    descartar() {
      ultima += 1
    },
  }
}
