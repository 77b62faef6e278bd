#!/usr/bin/env bash
# The start page's summary with a year of data (5,000 entries, 1,500 appointments, 500 quotes, 300 contracts,
# 200 sessions with 40,000 photos, 2,000 orders) in a real backend, and GET /health sent during a summary against
# one sent while idle, in the same run.
# Usage: bench/inicio/executar.sh [BIN_DIR]   (default: build/bin)
# Last line: resumo_ms=M razao_saude=R
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}"
[ -x "$bin/bench-inicio" ] || { echo "falta $bin/bench-inicio (cmake --build build --target bench-inicio)" >&2; exit 2; }
exec "$bin/bench-inicio" 2>/dev/null
