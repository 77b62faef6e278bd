#!/usr/bin/env bash
# Quotes and contracts lists: 500 quotes (2 options × 5 lines) and 300 contracts in a real backend.
# Usage: bench/documentos/executar.sh build/bin   — last line: orcamentos_ms=M contratos_ms=M
set -euo pipefail
exec "${1:?pasta das ferramentas construídas (build/bin)}/bench-documentos" 2>/dev/null
