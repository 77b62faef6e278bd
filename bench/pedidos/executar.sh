#!/usr/bin/env bash
# Orders from the local platform into an empty desktop: 10,000 paid orders synced at once, then an incremental
# sync of 10 new ones (median of BENCH_RODADAS rounds, 5 by default), beside the time of fetching the same
# feed page from the platform directly with curl, and the month summary (median of 11).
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
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; [ -n "${BENCH_DEPURAR:-}" ] && head -c 600 "$pasta/resposta.json" >&2; rm -rf "$pasta"' EXIT
porta_livre() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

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

# Times are curl's own (-w time_total), from the request sent to the last byte read: starting curl is not
# the server's cost, and on a loaded machine it alone takes tens of milliseconds.
pedir() { curl -sf -o "$pasta/resposta.json" -w '%{time_total}' "$@"; }
mediana() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ms() { python3 -c "import sys; print(round(float(sys.argv[1]) * 1000, 1))" "$1"; }

sync_s=$(pedir -X POST -d "" "${desk[@]}" "$local_/pedidos/sincronizar")
jq -e --argjson n "$quantos" '.novos | length == $n' "$pasta/resposta.json" >/dev/null
sync_s=$(python3 -c "print(round($sync_s, 2))")

# Incremental: rounds of 10 new orders, each synced, beside the same feed page fetched directly by curl.
rodadas="${BENCH_RODADAS:-5}"
: >"$pasta/incremental"; : >"$pasta/direto"
feito=$quantos
for _ in $(seq "$rodadas"); do
  "$bin/estudix-vitrine" simular-pedidos --dados "$pasta/vitrine" --email bench@exemplo.test --quantidade 10 >/dev/null
  pedir -X POST -d "" "${desk[@]}" "$local_/pedidos/sincronizar" >>"$pasta/incremental"; echo >>"$pasta/incremental"
  jq -e '.novos | length == 10' "$pasta/resposta.json" >/dev/null
  pedir -H "Authorization: Bearer $token" "$plataforma/api/v1/pedidos?desde=$feito&limite=500" >>"$pasta/direto"
  echo >>"$pasta/direto"
  jq -e '.pedidos | length == 10' "$pasta/resposta.json" >/dev/null
  feito=$((feito + 10))
done
incremental=$(ms "$(mediana <"$pasta/incremental")")
direto=$(ms "$(mediana <"$pasta/direto")")

mes=$(date +%m | sed 's/^0//'); ano=$(date +%Y)
: >"$pasta/resumo"
for _ in $(seq 11); do
  pedir "${desk[@]}" "$local_/pedidos/resumo?ano=$ano&mes=$mes" >>"$pasta/resumo"; echo >>"$pasta/resumo"
done
jq -e --argjson n "$feito" '.qtd_pedidos == $n' "$pasta/resposta.json" >/dev/null
resumo=$(ms "$(mediana <"$pasta/resumo")")

echo "mesma página do feed direto da plataforma com curl: ${direto} ms (mediana de $rodadas)"
echo "sync_10k_s=$sync_s incremental_ms=$incremental resumo_ms=$resumo"
