#!/usr/bin/env bash
# Publishing 200 generated photos (a 1600 px proof and a full-resolution file each) to the local platform the
# way the desktop does, against curl uploading the same files to the same upload endpoint, one request per
# file, in the same run; and the platform's peak memory over both.
# Usage: bench/publicacao/executar.sh [BIN_DIR]   (default: build/bin)
# Last line: razao_curl=R pico_mb=M   (R = desktop time / curl time; target R ≤ 1.5 and M < 150)
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}"
n="${BENCH_PUBLICACAO_FOTOS:-200}"
for programa in estudix-vitrine bench-publicacao bench-imagem-gerar; do
  [ -x "$bin/$programa" ] || { echo "falta $bin/$programa (construa os alvos com ./scripts/construir.sh)" >&2; exit 2; }
done
command -v curl >/dev/null || { echo "falta o curl" >&2; exit 2; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/estudix-bench-publicacao.XXXXXX")"
vitrine_pid=""
trap '[ -n "$vitrine_pid" ] && kill "$vitrine_pid" 2>/dev/null; rm -rf "$tmp"' EXIT

echo "Gerando $n provas de 1600×1067 e $n fotos de 4000×3000 em $tmp…"
"$bin/bench-imagem-gerar" "$tmp/provas" "$n" 1600 1067
"$bin/bench-imagem-gerar" "$tmp/originais" "$n" 4000 3000

for conta in desktop curl; do
  "$bin/estudix-vitrine" criar-conta --email "$conta@bench.test" --senha "senha do bench" --nome "$conta" --dados "$tmp/vitrine" >/dev/null
done
"$bin/estudix-vitrine" servir --porta 0 --dados "$tmp/vitrine" >"$tmp/vitrine.out" &
vitrine_pid=$!
for _ in $(seq 100); do grep -q "ouvindo" "$tmp/vitrine.out" 2>/dev/null && break; sleep 0.1; done
url="$(sed -n 's/.*ouvindo em //p' "$tmp/vitrine.out")"

# Each account starts without the files, so both runs upload and check all of them.
"$bin/bench-publicacao" preparar "$url" curl@bench.test "senha do bench" "$tmp/provas" "$tmp/originais" "$tmp/lista"
token="$(sed -n 1p "$tmp/lista")"
destino="$(sed -n 2p "$tmp/lista")"
inicio=$(date +%s.%N)
tail -n +3 "$tmp/lista" | while read -r hash arquivo; do
  curl -sf -o /dev/null -H "Authorization: Bearer $token" -H "Content-Type: application/octet-stream" -H "Expect:" \
    -T "$arquivo" "$destino/$hash"
done
t_curl=$(echo "$(date +%s.%N) - $inicio" | bc -l)

t_desktop="$("$bin/bench-publicacao" publicar "$url" desktop@bench.test "senha do bench" "$tmp/provas" "$tmp/originais")"
pico_kb=$(awk '/VmHWM/ {print $2}' "/proc/$vitrine_pid/status")

printf 'desktop: %.2f s   curl: %.2f s   (%s arquivos cada)\n' "$t_desktop" "$t_curl" "$((2 * n))"
echo "razao_curl=$(echo "scale=2; $t_desktop / $t_curl" | bc -l) pico_mb=$(echo "scale=1; $pico_kb / 1024" | bc -l)"
