#!/usr/bin/env bash
# The public gallery on a phone: publishes a 60-photo gallery (portraits and landscapes from 24 MP sources, with
# their 1600 px proofs and screen sizes of 960/480 px on the long side) to a local platform and runs Lighthouse's
# mobile run (throttled 4G, a mid-range phone) with Debian's Chromium on the gallery page.
# Usage: bench/galeria-celular/executar.sh [BIN_DIR]   (default: build/bin)
# Last line: desempenho=P acessibilidade=A seo=S kb_primeira_vista=K lcp_ms=L
# Goals: P ≥ 95, A = 100, K < 1500, L < 2500. SEO stays below 100 on purpose: galleries ask not to be indexed.
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
aqui="$raiz/bench/galeria-celular"
bin="$(cd "${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}" && pwd)"
n="${BENCH_GALERIA_FOTOS:-60}"
for programa in estudix-vitrine bench-imagem-gerar; do
  [ -x "$bin/$programa" ] || { echo "falta $bin/$programa (construa os alvos com ./scripts/construir.sh)" >&2; exit 2; }
done
for programa in node npm vipsthumbnail vipsheader /usr/bin/chromium; do
  command -v "$programa" >/dev/null || { echo "falta $programa" >&2; exit 2; }
done
[ -x "$aqui/node_modules/.bin/lighthouse" ] || (cd "$aqui" && npm install --no-audit --no-fund >/dev/null)

tmp="$(mktemp -d "${TMPDIR:-/tmp}/estudix-bench-galeria.XXXXXX")"
vitrine_pid=""
trap '[ -n "$vitrine_pid" ] && kill "$vitrine_pid" 2>/dev/null; rm -rf "$tmp"' EXIT

metade=$((n / 2))
echo "Gerando $metade fotos de 6000×4000 e $((n - metade)) de 4000×6000 em $tmp…"
"$bin/bench-imagem-gerar" "$tmp/paisagens" "$metade" 6000 4000 >/dev/null
"$bin/bench-imagem-gerar" "$tmp/retratos" "$((n - metade))" 4000 6000 >/dev/null

printf "%s\n" "senha do bench" | "$bin/estudix-vitrine" criar-conta --email "ana@bench.test" --nome "Ana Fotografia" --dados "$tmp/vitrine" >/dev/null
"$bin/estudix-vitrine" servir --porta 0 --dados "$tmp/vitrine" >"$tmp/vitrine.out" 2>&1 &
vitrine_pid=$!
for _ in $(seq 100); do grep -q "ouvindo" "$tmp/vitrine.out" 2>/dev/null && break; sleep 0.1; done
url="$(sed -n 's/.*ouvindo em //p' "$tmp/vitrine.out")"

echo "Publicando as $n fotos (prova e tamanhos de tela)…"
link="$(cd "$aqui" && BENCH_URL="$url" BENCH_PASTA="$tmp" node --input-type=module -e '
import { readdirSync } from "node:fs"
import { join } from "node:path"
import { publicarGaleria } from "./publicar.mjs"
const pasta = process.env.BENCH_PASTA
const lista = (sub) => readdirSync(join(pasta, sub)).filter((n) => n.endsWith(".jpg")).sort().map((n) => join(pasta, sub, n))
const paisagens = lista("paisagens"), retratos = lista("retratos")
const fontes = []
for (let i = 0; i < Math.max(paisagens.length, retratos.length); i++) {
  // Mixed as sessions are: two landscapes, then a portrait.
  if (paisagens[i]) fontes.push({ fonte: paisagens[i] })
  if (retratos[i]) fontes.push({ fonte: retratos[i] })
}
const { galeria } = await publicarGaleria({ url: process.env.BENCH_URL, email: "ana@bench.test", senha: "senha do bench",
  fotos: fontes, pasta: join(pasta, "publicacao"), titulo: "Ensaio de família no parque" })
console.log(galeria.link_publico)
')"

echo "Lighthouse (celular) em $link…"
perfil="$tmp/chromium"
mkdir -p "$perfil"
"$aqui/node_modules/.bin/lighthouse" "$link" --quiet --output=json --output-path="$tmp/relatorio.json" \
  --only-categories=performance,accessibility,seo --form-factor=mobile \
  --chrome-path=/usr/bin/chromium \
  --chrome-flags="--headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking --disable-component-update --disable-sync --user-data-dir=$perfil" \
  >/dev/null 2>"$tmp/lighthouse.err" || { cat "$tmp/lighthouse.err" >&2; exit 1; }
[ -n "${BENCH_GALERIA_RELATORIO:-}" ] && cp "$tmp/relatorio.json" "$BENCH_GALERIA_RELATORIO"

node --input-type=module -e '
import { readFileSync } from "node:fs"
const r = JSON.parse(readFileSync(process.argv[1], "utf8"))
const nota = (c) => Math.round(r.categories[c].score * 100)
const kb = Math.round(r.audits["total-byte-weight"].numericValue / 1024)
const lcp = Math.round(r.audits["largest-contentful-paint"].numericValue)
for (const a of Object.values(r.audits)) {
  if (a.score !== null && a.score < 1 && a.scoreDisplayMode !== "informative" && a.scoreDisplayMode !== "notApplicable") console.log(`  ${a.id}: ${a.displayValue ?? a.score}`)
}
console.log(`desempenho=${nota("performance")} acessibilidade=${nota("accessibility")} seo=${nota("seo")} kb_primeira_vista=${kb} lcp_ms=${lcp}`)
' "$tmp/relatorio.json"
