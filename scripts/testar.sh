#!/usr/bin/env bash
# Installs, builds and runs every test suite: C++ (CTest), interface (Vitest) and end-to-end (the real host
# under Xvfb, driven by WebKitWebDriver). Ends with one line: "N passed, N failed".
set -uo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
resultados="$raiz/build/resultados-testes"

if ! "$raiz/scripts/construir.sh"; then
  echo "A construção falhou."
  echo "0 passed, 1 failed"
  exit 1
fi
rm -rf "$resultados" && mkdir -p "$resultados"

echo "== PostgreSQL temporário (a suíte da vitrine roda também nele)"
pg_pasta="$(mktemp -d /tmp/estudix-pg.XXXXXX)"
trap '"$raiz/scripts/postgresql-temporario.sh" parar "$pg_pasta/pg"; rm -rf "$pg_pasta"' EXIT
if ! ESTUDIX_TESTE_POSTGRESQL="$("$raiz/scripts/postgresql-temporario.sh" iniciar "$pg_pasta/pg")"; then
  echo "O PostgreSQL temporário não subiu."
  echo "0 passed, 1 failed"
  exit 1
fi
export ESTUDIX_TESTE_POSTGRESQL

echo "== C++ (CTest)"
(cd "$raiz/build" && ctest --output-on-failure -j"$(nproc)" --timeout 600 --output-junit "$resultados/ctest.xml")

echo "== Interface (Vitest)"
(cd "$raiz/interface" && npx vitest run --reporter=default --reporter=junit --outputFile.junit="$resultados/vitest.xml")

echo "== Ponta a ponta (Xvfb + WebKitWebDriver)"
if compgen -G "$raiz/e2e/tests/*.test.js" >/dev/null; then
  (cd "$raiz/e2e" && xvfb-run -a -s "-screen 0 1400x900x24" \
    node --test --test-concurrency=1 \
      --test-reporter=spec --test-reporter-destination=stdout \
      --test-reporter=junit --test-reporter-destination="$resultados/e2e.xml" \
      tests/)
fi

node "$raiz/scripts/resumir-testes.mjs" "$resultados"
