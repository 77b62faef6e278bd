#!/usr/bin/env bash
# Installs what is missing and builds everything: the interface (interface/dist), then every C++ target,
# the host embedding the interface's files. The runnable application ends up in build/app/.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$raiz/scripts/instalar-dependencias.sh"
(cd "$raiz/interface" && npm run --silent build >/dev/null)
cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$raiz/build" -j"$(nproc)"
