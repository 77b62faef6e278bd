#!/usr/bin/env bash
# The batch screen's backend against the photo engine alone: the same generated 24 MP JPEGs processed through
# POST /fotos/processar in slices of four (as the screen sends them) and through `estudix-imagem processar`,
# in one run, with the same preset. Then the backend's memory over a long batch of small files.
# Usage: bench/processamento/executar.sh [BIN_DIR]   (default: build/bin; the backend is BIN_DIR/../app/backend)
# Last line: razao_motor=R pico_mb=M pico_mb_1000=M
#   R: backend wall time ÷ engine wall time; pico_mb: the backend's peak resident memory over the 24 MP batch;
#   pico_mb_1000: its peak over a fresh batch of BENCH_PROCESSAMENTO_GRANDE (1000) small files.
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}"
backend="${ESTUDIX_BACKEND:-$bin/../app/backend/estudix-backend}"
lote="${BENCH_PROCESSAMENTO_LOTE:-20}"
grande="${BENCH_PROCESSAMENTO_GRANDE:-1000}"
porta="${BENCH_PROCESSAMENTO_PORTA:-18731}"
porta_plataforma=$((porta + 1))

for programa in "$bin/estudix-imagem" "$bin/bench-imagem-gerar" "$bin/bench-imagem-medir" "$bin/estudix-vitrine" "$backend"; do
  [ -x "$programa" ] || { echo "falta $programa (construa o projeto: ./scripts/construir.sh)" >&2; exit 2; }
done
command -v curl >/dev/null || { echo "falta o curl" >&2; exit 2; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/estudix-bench-processamento.XXXXXX")"
pids=()
limpar() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap limpar EXIT

echo "Gerando $lote JPEGs de 6000×4000 e $grande de 600×400 em $tmp…"
"$bin/bench-imagem-gerar" "$tmp/grandes" "$lote" 6000 4000
"$bin/bench-imagem-gerar" "$tmp/pequenas" "$grande" 600 400

# The platform, only for the first sign-in of a fresh data folder.
senha="bench-$$-$RANDOM"
printf "%s\n" "$senha" | "$bin/estudix-vitrine" criar-conta --email bench@estudix.local --nome Bench --dados "$tmp/vitrine" >/dev/null
"$bin/estudix-vitrine" servir --porta "$porta_plataforma" --dados "$tmp/vitrine" >/dev/null 2>&1 &
pids+=($!)
esperar_porta() {  # porta
  for _ in $(seq 300); do
    curl -s -o /dev/null "http://127.0.0.1:$1/" && return 0
    sleep 0.1
  done
  echo "nada respondeu na porta $1" >&2
  exit 1
}
esperar_porta "$porta_plataforma"

iniciar_backend() {  # $1: data folder; sets backend_pid and token
  ESTUDIX_PORTA="$porta" XDG_DATA_HOME="$1" ESTUDIX_PLATAFORMA_URL="http://127.0.0.1:$porta_plataforma" \
    "$backend" >/dev/null 2>&1 &
  backend_pid=$!
  pids+=("$backend_pid")
  esperar_porta "$porta"
  token="$(curl -sf -X POST "http://127.0.0.1:$porta/auth/login" -H 'Content-Type: application/json' \
    -d "{\"email\":\"bench@estudix.local\",\"senha\":\"$senha\"}" | sed 's/.*"access_token":"\([^"]*\)".*/\1/')"
  [ -n "$token" ] || { echo "o login no backend falhou" >&2; exit 1; }
}

parar_backend() {
  kill "$backend_pid"
  wait "$backend_pid" 2>/dev/null || true
}

api() {  # método caminho corpo
  curl -sf -X "$1" "http://127.0.0.1:$porta$2" -H "Authorization: Bearer $token" -H 'Content-Type: application/json' -d "$3"
}

pico_mb() { awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
rss_mb() { awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }

# Processes every file of a folder through the backend, four per call, one call at a time; prints the seconds.
processar_pela_api() {  # pasta saida preset [aviso_a_cada]
  local arquivos=("$1"/foto_*.jpg) inicio fim i fatia corpo
  inicio=$(date +%s.%N)
  for ((i = 0; i < ${#arquivos[@]}; i += 4)); do
    fatia=("${arquivos[@]:i:4}")
    corpo="{\"arquivos\":[$(printf '"%s",' "${fatia[@]}" | sed 's/,$//')],\"pasta_saida\":\"$2\",\"preset_id\":$3,\"ensaio_id\":null,\"preco\":null}"
    api POST /fotos/processar "$corpo" | grep -q '"erros":\[\]' || { echo "uma fatia falhou" >&2; exit 1; }
    if [ -n "${4:-}" ] && (((i + 4) % $4 == 0)); then echo "  após $((i + 4)) arquivos: $(rss_mb "$backend_pid") MB residentes" >&2; fi
  done
  fim=$(date +%s.%N)
  echo "$fim - $inicio" | bc -l
}

preset='{"nome":"Bench","tipo":"texto","texto":"© Estúdio Luz","tamanho":36,"cor":"#ffffff","opacidade":0.5,"posicao":"inferior-direita","margem":24}'
echo "$preset" >"$tmp/preset.json"

iniciar_backend "$tmp/dados"
preset_id="$(api POST /presets/ "$preset" | sed 's/.*"id":\([0-9]*\).*/\1/')"
echo "Backend: $lote fotos em fatias de 4…"
s_backend="$(processar_pela_api "$tmp/grandes" "$tmp/saida-backend" "$preset_id")"
m_backend="$(pico_mb "$backend_pid")"
parar_backend

echo "Motor: as mesmas $lote fotos…"
medido="$("$bin/bench-imagem-medir" "$bin/estudix-imagem" processar --preset "$tmp/preset.json" --saida "$tmp/saida-motor" \
  "$tmp/grandes"/foto_*.jpg 2>&1 >/dev/null | grep '^segundos=' | tail -1)"
s_motor="$(sed 's/segundos=\([0-9.]*\).*/\1/' <<<"$medido")"
m_motor="$(sed 's/.*pico_mb=\([0-9.]*\).*/\1/' <<<"$medido")"

iniciar_backend "$tmp/dados-grande"
preset_id="$(api POST /presets/ "$preset" | sed 's/.*"id":\([0-9]*\).*/\1/')"
echo "Backend: $grande fotos pequenas (memória residente ao longo do lote)…"
s_grande="$(processar_pela_api "$tmp/pequenas" "$tmp/saida-grande" "$preset_id" 200)"
m_grande="$(pico_mb "$backend_pid")"
parar_backend

razao="$(printf '%.2f' "$(echo "$s_backend / $s_motor" | bc -l)")"
echo
echo "backend: $(printf '%.2f' "$s_backend") s, pico ${m_backend} MB; motor: $(printf '%.2f' "$s_motor") s, pico ${m_motor} MB"
echo "backend com $grande fotos pequenas: $(printf '%.2f' "$s_grande") s, pico ${m_grande} MB"
echo "razao_motor=$razao pico_mb=$m_backend pico_mb_1000=$m_grande"
