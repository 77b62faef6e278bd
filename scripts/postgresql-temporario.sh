#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster on loopback, for the tests and the local cluster: nothing is assumed to be
# running and nothing outside PASTA is touched.
#   postgresql-temporario.sh iniciar PASTA   -> creates and starts it, prints its postgresql:// address
#   postgresql-temporario.sh parar PASTA     -> stops it (PASTA is left for the caller to remove)
# As root, the server runs as the unprivileged user `nobody` (PostgreSQL refuses to run as root).
set -euo pipefail
acao="${1:?uso: postgresql-temporario.sh iniciar|parar PASTA}"
pasta="${2:?falta a PASTA}"
bin="$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)"
[ -x "$bin/initdb" ] || { echo "PostgreSQL 15 não encontrado (instale postgresql-15)" >&2; exit 1; }

como_dono() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

porta_livre() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

case "$acao" in
  iniciar)
    mkdir -p "$pasta"
    if [ "$(id -u)" -eq 0 ]; then
      chown nobody: "$pasta"
      chmod o+x "$(dirname "$pasta")"  # e.g. a mktemp folder: nobody must be able to pass through it
    fi
    como_dono "$bin/initdb" -D "$pasta/dados" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$pasta/initdb.log"
    porta="$(porta_livre)"
    # Loopback only, socket in the folder; durability off: the data is thrown away after the run.
    como_dono "$bin/pg_ctl" -D "$pasta/dados" -l "$pasta/servidor.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $porta -k $pasta -c fsync=off -c synchronous_commit=off \
          -c full_page_writes=off -c max_connections=300 -c shared_buffers=64MB" start >/dev/null
    echo "$porta" >"$pasta/porta"
    echo "postgresql://postgres@127.0.0.1:$porta/postgres"
    ;;
  parar)
    [ -d "$pasta/dados" ] && como_dono "$bin/pg_ctl" -D "$pasta/dados" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  *) echo "ação desconhecida: $acao" >&2; exit 2 ;;
esac
