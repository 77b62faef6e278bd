#!/usr/bin/env bash
# Screen captures of the real window (not under --automation, so the native dialogs and pop-ups are the ones a
# user sees) under Xvfb with a window manager, which the window's minimum size and resizes need. Dev tool, not
# part of the tests. Signs in to a local platform with a throw-away account in a temporary data folder, then
# drives the window with xdotool: a confirmation, a select pop-up and the window at its minimum size.
# Usage: scripts/capturar-janela.sh [PASTA_DE_SAIDA]   (default: capturas-issue8/; needs build/app and build/bin)
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
saida="$(realpath -m "${1:-$raiz/capturas-issue8}")"
app="${ESTUDIX_APP_DIR:-$raiz/build/app}"
bin="${ESTUDIX_BIN_DIR:-$raiz/build/bin}"
[ -x "$app/estudix" ] && [ -x "$bin/estudix-vitrine" ] || { echo "falta construir (scripts/construir.sh)" >&2; exit 2; }
for programa in openbox xdotool; do
  command -v "$programa" >/dev/null || apt-get install -y "$programa" >/dev/null
done
command -v import >/dev/null || apt-get install -y imagemagick >/dev/null

tmp="$(mktemp -d "${TMPDIR:-/tmp}/estudix-captura.XXXXXX")"
pids=()
encerrar() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp" 2>/dev/null || { sleep 1; rm -rf "$tmp"; }
}
trap encerrar EXIT

tela=99
while [ -e "/tmp/.X$tela-lock" ]; do tela=$((tela + 1)); done
Xvfb ":$tela" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$tela"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)

# A platform account made for this run only.
senha="Captura-$$-$RANDOM$RANDOM"
email="captura@estudix.local"
mkdir -p "$tmp/vitrine" "$tmp/dados" "$tmp/cache" "$tmp/config"
printf '%s\n' "$senha" | "$bin/estudix-vitrine" criar-conta --email "$email" --nome "Estúdio Captura" --dados "$tmp/vitrine" >/dev/null
porta=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$bin/estudix-vitrine" servir --porta "$porta" --dados "$tmp/vitrine" >/dev/null 2>&1 &
pids+=($!)

XDG_DATA_HOME="$tmp/dados" XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config" \
  ESTUDIX_PLATAFORMA_URL="http://127.0.0.1:$porta" "$app/estudix" >"$tmp/host.log" 2>&1 &
pids+=($!)
janela=$(timeout 30 xdotool search --sync --onlyvisible --name '^Estudix$' | head -1)

mkdir -p "$saida"
capturar() { sleep "${2:-1}"; import -window root "$saida/$1.png"; echo "$saida/$1.png"; }
# Positions are the screen's, measured on these captures: the window's frame sits at the top-left corner.
clicar() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.6}"; }
# Key by key at a person's pace: the masked fields are rewritten on every keystroke.
digitar() { xdotool type --delay 60 "$1"; }
preencher() { clicar "$1" "$2" 0.3; xdotool key ctrl+a BackSpace; digitar "$3"; }
tecla() { xdotool key "$@"; sleep 0.5; }

xdotool windowmove "$janela" 0 0 windowsize "$janela" 1280 800
sleep 4
capturar 00-login
preencher 641 402 "$email"
preencher 612 476 "$senha"
tecla Return
capturar 01-inicio 6

# A new client with a long name, CPF, RG and birth date; the client form's fields are clicked one by one.
clicar 84 240 2.5
clicar 367 257 1.5
preencher 636 224 "Maria Aparecida dos Santos Albuquerque Figueiredo de Oliveira Cavalcanti"
preencher 409 296 "52998224725"
preencher 636 296 "12.345.678-9 SSP/SP"
preencher 862 296 "15031990"
capturar 02-dialogo
# Escape on a filled-in form asks first: the host's own confirmation, dark and titled "Estudix".
tecla Escape
capturar 03-confirmacao 1.5
tecla Escape
# The select pop-up of the client's kind.
clicar 636 150 1.2
capturar 04-selecao-aberta
tecla Escape
clicar 925 768 3

# The minimum size: asking for less leaves the window at 1024 × 680. The client's detail, with the pointer on
# the name the panel cuts (its whole text shows on hover). The row is chosen by its avatar, away from the
# row's own name tooltip.
xdotool windowsize "$janela" 800 500
sleep 2
clicar 335 442 2
xdotool mousemove 780 447
capturar 05-tamanho-minimo 3
xdotool getwindowgeometry "$janela"
# The sidebar scrolls; its last entry stays in view once active, also after the window grows and shrinks.
xdotool mousemove 130 400 click 5 click 5 click 5
clicar 96 578 2
xdotool windowsize "$janela" 1280 800
sleep 1.5
xdotool windowsize "$janela" 800 500
xdotool mousemove 700 600
capturar 06-tamanho-minimo-menu 2
