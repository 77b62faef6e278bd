#!/usr/bin/env bash
# Load simulation: S studios (a gallery of F photos each) and B buyers browsing the page and proofs, a tenth of
# them buying through the simulated provider, for a fixed time; against (a) one process on SQLite with no proxy
# and (b) the cluster (three processes on PostgreSQL behind haproxy). Before each load run, a fixed amount of
# page views and then of purchases measures what each costs: CPU of the platform's processes and, on
# PostgreSQL, statements sent to the database.
#   bench/plataforma-escala/executar.sh build/bin
# Environment: ESCALA_ESTUDIOS (50), ESCALA_FOTOS (60), ESCALA_COMPRADORES (500), ESCALA_SEGUNDOS (30),
# ESCALA_VISITAS (300), ESCALA_COMPRAS (60).
# Last line: pedidos_s_sqlite=… pedidos_s_cluster=… p99_ms_sqlite=… p99_ms_cluster=… perdidos=0 duplicados=0
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="$(cd "${1:-$raiz/build/bin}" && pwd)"
aqui="$raiz/bench/plataforma-escala"
estudios="${ESCALA_ESTUDIOS:-50}"; fotos="${ESCALA_FOTOS:-60}"; compradores="${ESCALA_COMPRADORES:-500}"
segundos="${ESCALA_SEGUNDOS:-30}"; visitas="${ESCALA_VISITAS:-300}"; compras="${ESCALA_COMPRAS:-60}"
ulimit -n 65536 2>/dev/null || true

temp="$(mktemp -d /tmp/estudix-escala.XXXXXX)"
pid_vitrine=""; pid_cluster=""
limpar() {
  [ -n "$pid_vitrine" ] && kill "$pid_vitrine" 2>/dev/null && wait "$pid_vitrine" 2>/dev/null || true
  [ -n "$pid_cluster" ] && kill "$pid_cluster" 2>/dev/null && wait "$pid_cluster" 2>/dev/null || true
  rm -rf "$temp"
}
trap limpar EXIT

porta_livre() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}
cpu_ms() {  # utime+stime of the pids given, in ms
  local total=0
  for p in "$@"; do
    read -r -a campos < "/proc/$p/stat"
    total=$((total + campos[13] + campos[14]))
  done
  echo $((total * 1000 / $(getconf CLK_TCK)))
}
campo() { node -e "console.log(JSON.parse(process.argv[1])[process.argv[2]])" "$1" "$2"; }
comandos() { if [ -n "$1" ]; then grep -cE 'LOG:  (statement|execute)' "$1" || true; else echo 0; fi; }
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }

# Page views, then purchases, each alone: CPU per item (and statements per item when a log is given).
medir_custo() {  # base, arquivo de estúdios, log do PostgreSQL ou "", pids…
  local base="$1" lista="$2" log="$3"; shift 3
  local c0 c1 c2 s0 s1 s2
  c0=$(cpu_ms "$@"); s0=$(comandos "$log")
  FASE=visitas node "$aqui/carga.mjs" custo "$base" "$lista" "$visitas" 0 >/dev/null
  c1=$(cpu_ms "$@"); s1=$(comandos "$log")
  FASE=compras node "$aqui/carga.mjs" custo "$base" "$lista" 0 "$compras" >/dev/null
  c2=$(cpu_ms "$@"); s2=$(comandos "$log")
  # A page view here is the page and three proofs.
  echo "cpu_ms_por_visita=$(div $((c1 - c0)) "$visitas") cpu_ms_por_compra=$(div $((c2 - c1)) "$compras")" \
       "comandos_por_visita=$(div $((s1 - s0)) "$visitas") comandos_por_compra=$(div $((s2 - s1)) "$compras")"
}

echo "== (a) um processo, SQLite, sem proxy" >&2
porta="$(porta_livre)"
mkdir -p "$temp/sqlite"
"$bin/estudix-vitrine" servir --porta "$porta" --dados "$temp/sqlite" --pagamento simulado >"$temp/sqlite.log" 2>&1 &
pid_vitrine=$!
base="http://127.0.0.1:$porta"
until curl -fs -o /dev/null "$base/health"; do sleep 0.2; done
node "$aqui/carga.mjs" preparar "$base" "$bin" "" "$temp/sqlite" "$estudios" "$fotos" >"$temp/estudios-sqlite.json"
custo_sqlite="$(medir_custo "$base" "$temp/estudios-sqlite.json" "" "$pid_vitrine")"
echo "custo sqlite: $custo_sqlite" >&2
r_sqlite="$(node "$aqui/carga.mjs" carregar "$base" "$temp/estudios-sqlite.json" "$compradores" "$segundos")"
echo "sqlite: $r_sqlite" >&2
kill "$pid_vitrine"; wait "$pid_vitrine" 2>/dev/null || true; pid_vitrine=""

echo "== (b) três processos, PostgreSQL, haproxy" >&2
estado="$temp/cluster.estado"
ESTUDIX_CLUSTER_ESTADO="$estado" "$raiz/scripts/plataforma-cluster.sh" "$bin" >"$temp/cluster.out" 2>&1 &
pid_cluster=$!
until [ -f "$estado" ]; do kill -0 "$pid_cluster" 2>/dev/null || { cat "$temp/cluster.out" >&2; exit 1; }; sleep 0.5; done
ler() { grep "^$1=" "$estado" | cut -d= -f2-; }
base="$(ler endereco)"; banco="$(ler banco)"
pids=$(grep '^processo' "$estado" | cut -d= -f2 | cut -d' ' -f1)
node "$aqui/carga.mjs" preparar "$base" "$bin" "$banco" "$(ler dados)" "$estudios" "$fotos" >"$temp/estudios-cluster.json"
psql "$banco" -XAtqc "ALTER SYSTEM SET log_statement = 'all'" -c "SELECT pg_reload_conf()" >/dev/null
sleep 1
# shellcheck disable=SC2086
custo_cluster="$(medir_custo "$base" "$temp/estudios-cluster.json" "$(ler postgresql)/servidor.log" $pids)"
psql "$banco" -XAtqc "ALTER SYSTEM RESET log_statement" -c "SELECT pg_reload_conf()" >/dev/null
echo "custo cluster (soma dos 3 processos): $custo_cluster" >&2
r_cluster="$(node "$aqui/carga.mjs" carregar "$base" "$temp/estudios-cluster.json" "$compradores" "$segundos")"
echo "cluster: $r_cluster" >&2
kill "$pid_cluster"; wait "$pid_cluster" 2>/dev/null || true; pid_cluster=""

perdidos=$(( $(campo "$r_sqlite" perdidos) + $(campo "$r_cluster" perdidos) ))
duplicados=$(( $(campo "$r_sqlite" duplicados) + $(campo "$r_cluster" duplicados) ))
printf 'pedidos_s_sqlite=%.1f pedidos_s_cluster=%.1f p99_ms_sqlite=%.0f p99_ms_cluster=%.0f perdidos=%d duplicados=%d\n' \
  "$(campo "$r_sqlite" pedidos_s)" "$(campo "$r_cluster" pedidos_s)" "$(campo "$r_sqlite" p99_ms)" \
  "$(campo "$r_cluster" p99_ms)" "$perdidos" "$duplicados"
