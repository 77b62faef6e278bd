#!/usr/bin/env bash
# The platform as several processes behind a proxy, on loopback and in a temporary folder: a throwaway
# PostgreSQL cluster, three `estudix-vitrine servir` processes on it sharing one photo folder, and haproxy in
# front. Everything is thrown away when it stops (Ctrl+C or SIGTERM).
#
#   plataforma-cluster.sh [PASTA_BIN] [-- opções extras de servir]
#
# PASTA_BIN defaults to build/bin; the extra options default to `--pagamento simulado`.
# Environment: ESTUDIX_CLUSTER_PORTA (the proxy's port; a free one otherwise), ESTUDIX_CLUSTER_ESTADO (a file
# where the address, the database, the photo folder and each process's pid are written, for tests and
# benchmarks), ESTUDIX_CLUSTER_PROCESSOS (default 3).
# A process that dies is started again on its port within a second, as a service manager would.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$raiz/build/bin"
if [ $# -gt 0 ] && [ "$1" != "--" ]; then bin="$(cd "$1" && pwd)"; shift; fi
[ "${1:-}" = "--" ] && shift
extras=("$@")
# The simulated provider unless the extras choose one.
[[ " ${extras[*]} " == *" --pagamento "* ]] || extras=(--pagamento simulado "${extras[@]}")
vitrine="$bin/estudix-vitrine"
[ -x "$vitrine" ] || { echo "estudix-vitrine não encontrado em $bin (construa antes)" >&2; exit 1; }
command -v haproxy >/dev/null || { echo "haproxy não encontrado (scripts/instalar-dependencias.sh)" >&2; exit 1; }
processos="${ESTUDIX_CLUSTER_PROCESSOS:-3}"

porta_livre() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

esperar_saude() {  # porta, segundos
  local fim=$((SECONDS + $2))
  until curl -fs -o /dev/null --max-time 1 "http://127.0.0.1:$1/health"; do
    [ $SECONDS -lt $fim ] || return 1
    sleep 0.2
  done
}

pasta="$(mktemp -d /tmp/estudix-cluster.XXXXXX)"
declare -a pids portas
pid_proxy=""
parando=0

parar() {
  parando=1
  trap - INT TERM EXIT
  [ -n "$pid_proxy" ] && kill "$pid_proxy" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}" $pid_proxy; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null || true
  done
  "$raiz/scripts/postgresql-temporario.sh" parar "$pasta/postgresql" || true
  rm -rf "$pasta"
}
trap parar EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

banco="$("$raiz/scripts/postgresql-temporario.sh" iniciar "$pasta/postgresql")"
dados="$pasta/dados"
mkdir -p "$dados"
porta_proxy="${ESTUDIX_CLUSTER_PORTA:-$(porta_livre)}"
endereco="http://127.0.0.1:$porta_proxy"

iniciar_processo() {  # índice
  local i=$1
  # Only the proxy on loopback is trusted to name the buyer's address (X-Forwarded-For); the public address is
  # the proxy's, so links and payment returns go through it.
  "$vitrine" servir --porta "${portas[$i]}" --dados "$dados" --banco "$banco" --url-publica "$endereco" \
    --proxy-confiavel 127.0.0.1 "${extras[@]}" >>"$pasta/vitrine-$i.log" 2>&1 &
  pids[$i]=$!
}

escrever_estado() {
  [ -n "${ESTUDIX_CLUSTER_ESTADO:-}" ] || return 0
  {
    echo "endereco=$endereco"
    echo "banco=$banco"
    echo "dados=$dados"
    echo "postgresql=$pasta/postgresql"
    echo "proxy=$pid_proxy"
    for i in "${!pids[@]}"; do echo "processo$i=${pids[$i]} ${portas[$i]}"; done
  } >"$ESTADO_TMP" && mv "$ESTADO_TMP" "$ESTUDIX_CLUSTER_ESTADO"
}
ESTADO_TMP="${ESTUDIX_CLUSTER_ESTADO:-/dev/null}.tmp"

# The first process creates the schema alone, so the others start on a ready database.
for i in $(seq 0 $((processos - 1))); do portas[$i]="$(porta_livre)"; done
iniciar_processo 0
esperar_saude "${portas[0]}" 60 || { echo "a vitrine não subiu; veja $pasta/vitrine-0.log" >&2; cat "$pasta/vitrine-0.log" >&2; exit 1; }
for i in $(seq 1 $((processos - 1))); do iniciar_processo "$i"; done
for i in $(seq 1 $((processos - 1))); do
  esperar_saude "${portas[$i]}" 60 || { echo "a vitrine $i não subiu" >&2; cat "$pasta/vitrine-$i.log" >&2; exit 1; }
done

servidores=""
for i in "${!portas[@]}"; do
  servidores+="  server vitrine$i 127.0.0.1:${portas[$i]} check inter 1s fall 2 rise 1"$'\n'
done
cat >"$pasta/haproxy.cfg" <<EOF
global
  maxconn 4096

defaults
  mode http
  option http-server-close
  timeout connect 2s
  timeout client 60s
  timeout server 60s
  # The whole request head must arrive within this time, however slowly it trickles in.
  timeout http-request 5s
  timeout http-keep-alive 5s
  timeout queue 10s
  # A request cut by a process that died is retried on another one only when nothing reached the process.
  retries 2
  option redispatch

frontend entrada
  bind 127.0.0.1:$porta_proxy
  # The buyer's address goes last in X-Forwarded-For, which is where the platform reads it behind a trusted proxy.
  option forwardfor
  default_backend vitrines

backend vitrines
  balance roundrobin
  option httpchk GET /health
  http-check expect status 200
$servidores
EOF
haproxy -f "$pasta/haproxy.cfg" -db >>"$pasta/haproxy.log" 2>&1 &
pid_proxy=$!
esperar_saude "$porta_proxy" 30 || { echo "o haproxy não subiu" >&2; cat "$pasta/haproxy.log" >&2; exit 1; }
escrever_estado

echo "Plataforma em $endereco ($processos processos, banco $banco, fotos em $dados)"
echo "Ctrl+C para parar e apagar tudo."

while [ $parando -eq 0 ]; do
  for i in "${!pids[@]}"; do
    if ! kill -0 "${pids[$i]}" 2>/dev/null; then
      wait "${pids[$i]}" 2>/dev/null || true
      echo "vitrine $i (porta ${portas[$i]}) parou; subindo de novo" >&2
      iniciar_processo "$i"
      escrever_estado
    fi
  done
  sleep 1 &
  wait $! || true
done
