#!/usr/bin/env bash
# The agenda benchmark: `bench/agenda/executar.sh build/bin`. It makes its own data (1,500 appointments in a
# year in a temporary studio) and ends with `mes_ms=M conflito_ms=M razao_piso=R`.
set -euo pipefail
bin="${1:?informe a pasta das ferramentas construídas, por exemplo build/bin}"
"$bin/bench-agenda" 2> >(grep -v " INFO " >&2)
