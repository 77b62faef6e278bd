#!/usr/bin/env bash
# Builds and starts Estudix: the online platform on loopback with a demo account, then the desktop host,
# which starts the local backend.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$raiz/scripts/construir.sh"

porta_vitrine="${ESTUDIX_VITRINE_PORTA:-8002}"
dados_vitrine="${XDG_DATA_HOME:-$HOME/.local/share}/EstudixVitrine"
mkdir -p "$dados_vitrine"
vitrine="$raiz/build/bin/estudix-vitrine"

if [ -x "$vitrine" ]; then
  # The demo password is made once per machine and kept beside the platform's data, never in the code.
  arquivo_senha="$dados_vitrine/senha-demo.txt"
  if [ ! -s "$arquivo_senha" ]; then
    (umask 077; head -c 12 /dev/urandom | base64 | tr -d '/+=' > "$arquivo_senha")
  fi
  email_demo="demo@estudix.local"
  senha_demo="$(cat "$arquivo_senha")"
  # The password goes on standard input: a command line is visible to every user of the machine.
  printf '%s\n' "$senha_demo" | "$vitrine" criar-conta --email "$email_demo" --nome "Estúdio Demonstração" \
    --dados "$dados_vitrine" >/dev/null 2>&1 || true
  # The demo sells through the simulated provider: no real charge, and its checkout page says so.
  "$vitrine" servir --porta "$porta_vitrine" --dados "$dados_vitrine" --pagamento simulado &
  pid_vitrine=$!
  trap 'kill "$pid_vitrine" 2>/dev/null || true' EXIT
  export ESTUDIX_PLATAFORMA_URL="http://127.0.0.1:$porta_vitrine"
  echo
  echo "Plataforma em $ESTUDIX_PLATAFORMA_URL"
  echo "Conta de demonstração: e-mail $email_demo  senha $senha_demo"
  echo
fi

"$raiz/build/app/estudix"
