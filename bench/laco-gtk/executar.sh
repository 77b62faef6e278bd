#!/usr/bin/env bash
# The window's GTK loop while a page loads 200 thumbnails through the asset protocol: a 5 ms timer's worst
# lateness must stay at or below 50 ms, counted from the moment the page (already up, as the window is) adds the
# 200 thumbnails. Beside it, the lateness less the time the kernel kept the main thread
# waiting for a CPU (`retido_maximo_ms`): on a busy 2-core machine the raw figure mostly measures the others. Makes its own
# JPEG thumbnails (about 60 KB each) in a temporary data folder. Usage: xvfb-run -a bench/laco-gtk/executar.sh [BIN_DIR]   (default: build/bin)
# Last line: imagens=200 segundos=… disparos=… carga=… atraso_maximo_ms=… retido_maximo_ms=… limite_ms=50 ok|ACIMA
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}"
quantas="${BENCH_LACO_IMAGENS:-200}"
[ -x "$bin/bench-laco-gtk" ] || { echo "falta $bin/bench-laco-gtk (cmake --build build --target bench-laco-gtk)" >&2; exit 2; }
[ -x /usr/bin/convert ] || { echo "falta o ImageMagick (/usr/bin/convert)" >&2; exit 2; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/estudix-bench-laco.XXXXXX")"
# The view's helper processes may still be writing their caches for a moment after the window closes.
trap 'rm -rf "$tmp" 2>/dev/null || { sleep 1; rm -rf "$tmp"; }' EXIT
pasta="$tmp/dados/Estudix/miniaturas"
mkdir -p "$pasta" "$tmp/cache"
/usr/bin/convert -size 400x300 plasma:fractal -quality 90 "$pasta/base.jpg"
for i in $(seq 2 "$quantas"); do cp "$pasta/base.jpg" "$pasta/mini_$(printf %04d "$i").jpg"; done
XDG_DATA_HOME="$tmp/dados" XDG_CACHE_HOME="$tmp/cache" "$bin/bench-laco-gtk" "$pasta"
