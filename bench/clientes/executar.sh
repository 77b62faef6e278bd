#!/usr/bin/env bash
# The client list with 10,000 clients (GET /clientes/?incluir_inativos=true) against the same bytes from a bare
# cpp-httplib server plus the bare SQLite read of the same rows, in the same run.
# Usage: bench/clientes/executar.sh [BIN_DIR]   (default: build/bin)
# Last line: lista_ms=M razao_piso=R
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}"
[ -x "$bin/bench-clientes" ] || { echo "falta $bin/bench-clientes (cmake --build build --target bench-clientes)" >&2; exit 2; }
exec "$bin/bench-clientes" 2>/dev/null
