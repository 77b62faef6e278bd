#!/usr/bin/env bash
# Orders from the local platform into an empty desktop: 10,000 paid orders synced at once, then an incremental
# sync of 10 new ones, beside the time of fetching the same feed page from the platform directly with curl,
# and the month summary.
# Usage: bench/pedidos/executar.sh [BIN_DIR]   (default: build/bin)
# Last line: sync_10k_s=S incremental_ms=M resumo_ms=M
set -euo pipefail
[ -n "${BENCH_DEPURAR:-}" ] && set -x
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}"
backend="$raiz/build/app/backend/estudix-backend"
[ -x "$backend" ] || backend="$(dirname "$bin")/app/backend/estudix-backend"
for exe in "$bin/estudix-vitrine" "$backend"; do
  [ -x "$exe" ] || { echo "falta $exe (./scripts/construir.sh)" >&2; exit 2; }
done

pasta="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; [ -n "${BENCH_DEPURAR:-}" ] && head -c 600 "$pasta/sync.json" >&2; rm -rf "$pasta"' EXIT
porta_livre() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
ms() { python3 -c "import sys; print(round((float(sys.argv[2]) - float(sys.argv[1])) * 1000, 1))" "$@"; }
agora() { date +%s.%N; }

# The platform, an account and a published single-photo gallery of one photo.
pv=$(porta_livre)
"$bin/estudix-vitrine" servir --porta "$pv" --dados "$pasta/vitrine" >/dev/null 2>&1 &
pids+=($!)
plataforma="http://127.0.0.1:$pv"
until curl -sf "$plataforma/health" >/dev/null; do sleep 0.1; done
printf "%s\n" "senha do bench" | "$bin/estudix-vitrine" criar-conta --dados "$pasta/vitrine" --email bench@exemplo.test --nome Bench >/dev/null
token=$(curl -sf "$plataforma/api/v1/auth/login" -H 'Content-Type: application/json' \
  -d '{"email":"bench@exemplo.test","senha":"senha do bench"}' | jq -r .token)
auth=(-H "Authorization: Bearer $token" -H 'Content-Type: application/json')
vips black "$pasta/foto.jpg" 64 48 >/dev/null
hash=$(sha256sum "$pasta/foto.jpg" | cut -d' ' -f1)
bytes=$(stat -c %s "$pasta/foto.jpg")
galeria=$(curl -sf "${auth[@]}" -d '{}' "$plataforma/api/v1/galerias" | jq .id)
arquivo="{\"sha256\":\"$hash\",\"bytes\":$bytes}"
curl -sf "${auth[@]}" "$plataforma/api/v1/galerias/$galeria/versoes" -d "{\"computador_id\":\"bench\",\"computador\":\"Bench\",
  \"titulo\":\"Corrida\",\"categoria\":\"evento\",\"categoria_web\":\"CORRIDA_RUA\",\"modo_venda\":\"avulso\",
  \"preco_foto_extra_centavos\":1500,\"fotos\":[{\"foto_id\":1,\"nome_arquivo\":\"f.jpg\",\"prova\":$arquivo,\"original\":$arquivo}]}" >/dev/null
curl -sf -X PUT -H "Authorization: Bearer $token" --data-binary @"$pasta/foto.jpg" \
  "$plataforma/api/v1/galerias/$galeria/versoes/1/arquivos/$hash" >/dev/null
curl -sf "${auth[@]}" -d '{}' "$plataforma/api/v1/galerias/$galeria/versoes/1/confirmar" >/dev/null
quantos="${BENCH_PEDIDOS:-10000}"  # fewer for a quick check by hand
echo "criando $quantos pedidos pagos…" >&2
"$bin/estudix-vitrine" simular-pedidos --dados "$pasta/vitrine" --email bench@exemplo.test --quantidade "$quantos" >/dev/null

# An empty desktop signed in to that platform.
pb=$(porta_livre)
XDG_DATA_HOME="$pasta/desktop" ESTUDIX_PORTA="$pb" ESTUDIX_PLATAFORMA_URL="$plataforma" DBUS_SESSION_BUS_ADDRESS="" \
  "$backend" >/dev/null 2>&1 &
pids+=($!)
local_="http://127.0.0.1:$pb"
until curl -sf "$local_/health" >/dev/null; do sleep 0.1; done
sessao=$(curl -sf "$local_/auth/login" -H 'Content-Type: application/json' \
  -d '{"email":"bench@exemplo.test","senha":"senha do bench"}' | jq -r .access_token)
desk=(-H "Authorization: Bearer $sessao")

t0=$(agora); curl -sf -X POST -d "" "${desk[@]}" "$local_/pedidos/sincronizar" | tee "$pasta/sync.json" | jq -e --argjson n "$quantos" '.novos | length == $n' >/dev/null; t1=$(agora)
sync_s=$(python3 -c "print(round($t1 - $t0, 2))")

"$bin/estudix-vitrine" simular-pedidos --dados "$pasta/vitrine" --email bench@exemplo.test --quantidade 10 >/dev/null
t0=$(agora); curl -sf -X POST -d "" "${desk[@]}" "$local_/pedidos/sincronizar" | jq -e '.novos | length == 10' >/dev/null; t1=$(agora)
incremental=$(ms "$t0" "$t1")
t0=$(agora); curl -sf -H "Authorization: Bearer $token" "$plataforma/api/v1/pedidos?desde=$quantos&limite=500" >/dev/null; t1=$(agora)
direto=$(ms "$t0" "$t1")

mes=$(date +%m | sed 's/^0//'); ano=$(date +%Y)
curl -sf "${desk[@]}" "$local_/pedidos/resumo?ano=$ano&mes=$mes" >/dev/null
t0=$(agora); curl -sf "${desk[@]}" "$local_/pedidos/resumo?ano=$ano&mes=$mes" | jq -e --argjson n "$quantos" '.qtd_pedidos == $n + 10' >/dev/null; t1=$(agora)
resumo=$(ms "$t0" "$t1")

echo "página do feed direto da plataforma (curl): ${direto} ms"
echo "sync_10k_s=$sync_s incremental_ms=$incremental resumo_ms=$resumo"
