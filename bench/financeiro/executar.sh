#!/usr/bin/env bash
# The finance book with a year of data (5,000 entries): the month, its summary and the twelve-month report
# against GET /health plus the same SQL run directly, in the same run.
# Usage: bench/financeiro/executar.sh [BIN_DIR]   (default: build/bin)
# Last line: mes_ms=M relatorio_ms=M razao_piso=R
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}"
[ -x "$bin/bench-financeiro" ] || { echo "falta $bin/bench-financeiro (cmake --build build --target bench-financeiro)" >&2; exit 2; }
exec "$bin/bench-financeiro" 2>/dev/null
