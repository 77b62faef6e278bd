#!/usr/bin/env bash
# Session photo import (200 generated 24 MP JPEGs and 20 synthetic DNGs) through the real backend against
# vipsthumbnail making the same two sizes on both cores, and the lists of a 2,000-photo session against a
# /health round trip plus the bare SQL. Last line: fotos_s=R razao_ref=R razao_lista=R.
# Usage: bench/ensaios/executar.sh [BIN_DIR]   (default: build/bin)
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}"
jpegs="${BENCH_ENSAIOS_JPEGS:-200}"
dngs="${BENCH_ENSAIOS_DNGS:-20}"

for programa in bench-imagem-gerar bench-ensaios; do
  [ -x "$bin/$programa" ] || { echo "falta $bin/$programa (cmake --build build --target $programa)" >&2; exit 2; }
done
command -v vipsthumbnail >/dev/null || { echo "falta o vipsthumbnail (pacote libvips-tools)" >&2; exit 2; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/estudix-bench-ensaios.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
echo "Gerando $jpegs JPEGs de 6000×4000 e $dngs DNGs em $tmp…"
"$bin/bench-imagem-gerar" "$tmp/jpeg" "$jpegs" 6000 4000 >/dev/null
"$bin/bench-imagem-gerar" "$tmp/raw" 1 6000 4000 --dng >/dev/null
rm -f "$tmp"/raw/*.jpg
for i in $(seq 2 "$dngs"); do cp "$tmp/raw/raw_24mp.dng" "$tmp/raw/raw_24mp_$i.dng"; done

"$bin/bench-ensaios" "$tmp/jpeg" "$tmp/raw" 2> >(grep -v " INFO " >&2)
